// Render::RenderAudioWorker: the two threads of audio rendering: the walking thread
// "RenderAudioWorker", which takes frame requests and walks scenes, and the object worker
// "RenderObjectWorkerAudio", which runs each object's input, filters and output in posting
// order and mixes into the frame's samples.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>

#include "foundation/SyncEvent.h"
#include "foundation/WorkerThread.h"
#include "media/AudioBuffer.h"
#include "render/AudioSection.h"
#include "render/PreInputBuffer.h"
#include "render/RenderTaskType.h"
#include "render/RenderWorkerBase.h"
#include "render/WalkRecursionKeys.h"

namespace Edit {
class EditService;
class Scene;
} // namespace Edit
namespace Media {
class AudioBlockBuffer;
}

namespace Render {

class RenderAudioWorker : public RenderWorkerBase {
public:
    // The frame and its samples, valid during the call only (walking thread).
    using FrameCallback = std::function<void(int frame, Media::AudioBuffer& samples)>;
    // One second of a scene's audio (object worker).
    using BlockCallback = std::function<void(std::shared_ptr<Media::AudioBlockBuffer> block)>;

    // A scene's samples of one frame for an effect's pre-input step; set once they are in.
    class RenderingBuffer : public PreInputBuffer, public Media::AudioBuffer, public Sync::Event { };

    // clearSceneEntries drops the audio cache's scene blocks; may be empty.
    RenderAudioWorker(Edit::EditService& edit, std::function<void()> clearSceneEntries);
    ~RenderAudioWorker() override;

    // Queues the audio of a frame; a main-preview request cancels the queued ones.
    void requestRenderingAudio(RenderTaskType type, int32_t sceneId, int32_t frame, FrameCallback callback);
    // One second (block k) of the scene's audio, walked on the calling thread; the callback
    // runs on the object worker. The caller holds the edit lock shared.
    void createSceneAudioBlock(Edit::Scene& scene, int64_t block, BlockCallback callback);
    // The scene's samples of a frame, walked on this worker's walking thread. The caller
    // holds the edit lock shared while it waits for the buffer's event.
    std::shared_ptr<RenderingBuffer> requestSceneAudioBuffer(Edit::Scene& scene, int32_t frame);
    // Where the samples of a video section's frame lie, from its current object's start.
    static AudioSampleRecord getSamplePosition(const RenderSection& section);
    // The audio walk of one frame on the calling thread into target.
    void renderSceneAudio(Edit::Scene& scene, int32_t frame, Media::AudioBuffer& target);
    // Whether an audio walk runs on the calling thread (of this worker or another).
    static bool walkingOnThisThread();
    // A scene of the project the worker renders (nested scenes of scene objects).
    std::shared_ptr<Edit::Scene> findScene(int32_t id) const;

    void postObjectTask(Worker::WorkerThread::Task task);
    Worker::WorkerThread& walkingThread() { return walking_; }
    Worker::WorkerThread& objectWorker() { return objectWorker_; }
    WalkRecursionKeys& recursionKeys() { return keys_; }

private:
    void runRequest(RenderTaskType type, int32_t sceneId, int32_t frame, const FrameCallback& callback);
    void drawAudioObject(AudioSection& section, const std::shared_ptr<Edit::Object>& object);
    void controlAudioObject(AudioSection& section, const std::shared_ptr<Edit::Object>& object);

    Worker::WorkerThread walking_ { "RenderAudioWorker" };
    Edit::EditService& edit_;
    std::function<void()> clearSceneEntries_;
    WalkRecursionKeys keys_;
    Worker::WorkerThread objectWorker_ { "RenderObjectWorkerAudio" };
};

} // namespace Render
