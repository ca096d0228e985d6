// Plugin::RenderFrameSource: an export's frames from the video render workers, each
// rendered as a file-output request and converted to the writer's pixel format. Requested
// frames render side by side on the workers of a pool and are converted and read back on
// reader threads of their own, one per render worker (up to a few), so the workers draw
// the next frames while the last ones are read, and the reads run side by side too.
#pragma once

#include <functional>
#include <memory>

#include "plugin/OutputFrameSource.h"

namespace Render {
class RenderAudioWorker;
class RenderVideoWorker;
class RenderWorkerPool;
} // namespace Render

namespace Plugin {

class RenderFrameSource : public OutputFrameSource {
public:
    // The audio of one frame; without one the export has no sound.
    using AudioSource = std::function<std::shared_ptr<Media::RawAudioBuffer>(int32_t frame, uint32_t formatTag)>;

    // Requested frames on the workers of the pool; the first one renders the others.
    RenderFrameSource(Render::RenderWorkerPool& pool, std::function<int32_t()> sceneId, AudioSource audio = {});
    // Every frame on the one worker.
    RenderFrameSource(Render::RenderVideoWorker& video, std::function<int32_t()> sceneId, AudioSource audio = {});
    ~RenderFrameSource() override;
    // The scene's mixed sound of each frame from the audio render worker, as a file-output
    // request (never cancelled by the preview), converted to the writer's format.
    static AudioSource sceneAudio(Render::RenderAudioWorker& audio, std::function<int32_t()> sceneId);

    std::shared_ptr<Media::ImageBuffer> renderVideoFrame(int32_t frame, Media::PixelFormat format, bool alpha) override;
    bool rendersConcurrently() const override { return true; }
    int32_t framesAtOnce() const override;
    // The object worker only hands the drawn frame over: its conversion and read-back
    // run on the readers, taken in turn in the order of the requests, into buffers that
    // come back for later frames once the export lets them go.
    void requestVideoFrame(int32_t frame, Media::PixelFormat format, bool alpha, FrameDone done) override;
    // The frame buffers kept for the next frames are freed, and so are those still in use
    // when they come back.
    void exportEnded() override;
    std::shared_ptr<Media::RawAudioBuffer> renderAudioFrame(int32_t frame, uint32_t formatTag) override;

private:
    std::unique_ptr<Render::RenderWorkerPool> own_;
    Render::RenderWorkerPool& pool_;
    Render::RenderVideoWorker& video_;
    std::function<int32_t()> sceneId_;
    AudioSource audio_;
    // Shared with the requests on their way, so that a source going away waits for no
    // worker: the readers stop when the last of them is gone.
    struct Readers;
    std::shared_ptr<Readers> readers_;
};

} // namespace Plugin
