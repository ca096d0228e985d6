// Plugin::OutputFile: one export run: the frame and sample range it writes, the
// pre-loading fetch of rendered frames and audio, the progress counters and the abort flag.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>

#include "media/ImageBuffer.h"
#include "media/RawAudioBuffer.h"
#include "plugin/OutputFrameSource.h"
#include "render/PreLoadCache.h"

namespace Plugin {

class OutputFile {
public:
    // What an export needs of the scene it writes, read when the export is created
    // (the program's input stays locked while it runs, so none of it changes).
    struct SceneFormat {
        int32_t videoRate = 30;
        int32_t videoScale = 1;
        int32_t width = 0;
        int32_t height = 0;
        int32_t audioRate = 44100;
        int32_t lastFrame = 0;
        int32_t rangeStart = -1; // frame-range selection, -1 when none
        int32_t rangeEnd = -1;
        int32_t cursorFrame = 0;
    };
    using VideoCache = System::PreLoadCache<int32_t, Media::ImageBuffer>;
    using AudioCache = System::PreLoadCache<int32_t, Media::RawAudioBuffer>;
    // The two export caches; they belong to the output service and serve every export.
    struct Caches {
        VideoCache video { 16 };
        AudioCache audio { 16 };
        // Waits for queued loads and drops every entry of both.
        void empty();
    };

    OutputFile(std::wstring path, bool notify, const SceneFormat& scene, std::shared_ptr<OutputFrameSource> source,
        Caches& caches);
    // Waits for the frames it still has in flight, so none lands in the next export's cache.
    virtual ~OutputFile();
    OutputFile(const OutputFile&) = delete;
    OutputFile& operator=(const OutputFile&) = delete;

    // Writes the whole export on the export worker; true when written.
    virtual bool save() = 0;

    // An absolute scene frame (clamped to the scene) with up to look-ahead / 2 later
    // frames queued behind it; empty when it cannot be rendered.
    std::shared_ptr<Media::ImageBuffer> getVideoFrame(int32_t frame, Media::PixelFormat format, bool alpha);
    // The audio of one frame: stereo, 16-bit PCM for tag 1, 32-bit float otherwise.
    std::shared_ptr<Media::RawAudioBuffer> getAudioFrame(int32_t frame, uint32_t formatTag);
    // count samples from start (absolute) gathered from the per-frame blocks; fewer when
    // the scene ends first.
    void getAudioRange(Media::RawAudioBuffer& buffer, int64_t start, uint32_t count, uint32_t formatTag);
    void setVideoBufferSize(int32_t n);
    void setAudioBufferSize(int32_t n);
    int32_t videoLookAhead() const { return videoLookAhead_; }

    // The footer's progress line at nowMs (a millisecond tick of the clock startTime uses).
    std::wstring getProgressText(uint64_t nowMs) const;

    const std::wstring& path() const { return path_; }
    bool notify() const { return notify_; }
    const SceneFormat& scene() const { return scene_; }
    int32_t firstFrame() const { return firstFrame_; }
    int32_t frameCount() const { return frameCount_; }
    int64_t firstAudioSample() const { return firstAudioSample_; }
    int64_t audioSampleCount() const { return audioSampleCount_; }
    bool hasSelection() const { return scene_.rangeStart >= 0 && scene_.rangeEnd >= 0; }

    std::atomic<uint8_t> abort { 0 };
    std::atomic<int32_t> progressDone { 0 };
    std::atomic<int32_t> progressTotal { 0 };
    uint64_t startTime = 0;

protected:
    void setProgress(int32_t done, int32_t total)
    {
        progressDone = done;
        progressTotal = total;
    }

private:
    int64_t frameStartSample(int64_t frame) const;
    // Starts every frame of [first, last] that is neither cached nor on its way: on the
    // source's own threads when it renders concurrently, else queued on the video cache's worker.
    void requestVideoFrames(int32_t first, int32_t last, Media::PixelFormat format, bool alpha);

    // Frames this export started on the source's threads that have not come back yet.
    struct InFlight {
        std::mutex mutex;
        std::condition_variable changed;
        int32_t count = 0;
    };
    std::shared_ptr<InFlight> inFlight_ = std::make_shared<InFlight>();

    std::wstring path_;
    bool notify_;
    SceneFormat scene_;
    std::shared_ptr<OutputFrameSource> source_;
    Caches& caches_;
    int32_t firstFrame_ = 0;
    int32_t frameCount_ = 0;
    int64_t firstAudioSample_ = 0;
    int64_t audioSampleCount_ = 0;
    int32_t videoLookAhead_ = 1;
    int32_t audioLookAhead_ = 1;

    friend struct OutputFileProbe; // tests read the audio look-ahead a writer asked for
};

} // namespace Plugin
