// Render::MoviePlayerService: plays a scene back in real time: asks the render workers for
// the pictures and audio ahead of the play position, shows each picture when the clock
// reaches it, feeds the sound output and computes the level meter. Runs on the main
// thread, ticked every 12 ms; the workers call back into it from their threads.
#pragma once

#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>

#include "foundation/Config.h"
#include "foundation/EventInstance.h"
#include "media/AlignedBuffer.h"
#include "render/LevelMeter.h"
#include "render/PlayerClock.h"
#include "render/RenderTaskType.h"

namespace Edit {
class EditService;
class Scene;
} // namespace Edit
namespace Media {
class AudioBuffer;
class LockedImage;
class XAudio2Service;
} // namespace Media
namespace System {
class IniFile;
}
namespace Sync {
class Timer;
}

namespace Render {

class PlaybackVideo;
class RenderAudioWorker;

class MoviePlayerService : public Event::EventInstance {
public:
    static constexpr double tickSeconds = 0.012;
    static constexpr size_t maxQueuedBlocks = 64;
    static constexpr uint32_t maxQueuedBytes = 3840000;

    struct Settings {
        // The settings store "Player" is loaded from and written back to; may be null.
        System::IniFile* store = nullptr;
        std::unique_ptr<PlayerClock> clock;
        // Starts and stops the periodic tick; by default a 12 ms timer of the main loop.
        std::function<void(std::function<void()> tick)> startTicks;
        std::function<void()> stopTicks;
        // The footer's status text with a detail and a progress (empty text clears it).
        std::function<void(const wchar_t* text, const wchar_t* detail, double progress)> status;
        // Mode 4 stopped: the scene preview shows this frame.
        std::function<void(int32_t frame)> showScenePreviewFrame;
    };

    struct Frame {
        int32_t frame = 0;
        std::shared_ptr<Media::LockedImage> picture;
    };

    MoviePlayerService(Edit::EditService& edit, PlaybackVideo& video, RenderAudioWorker& audio,
        Media::XAudio2Service& sound, Settings settings);
    ~MoviePlayerService() override;

    void play(RenderTaskType mode, bool waitForBuffer);
    void stop(bool returnToStart);
    // One tick: video step, audio step, end check, buffering status.
    void tick();
    LevelRecord getLevelMeter();

    bool isPlaying() const { return playing_.load(); }
    int32_t playFrame() const { return playFrame_.load(); }
    RenderTaskType playMode() const { return mode_; }
    // Seconds on the scene's time line.
    double position();
    // The picture being presented; valid during the frame listeners, under the frame lock.
    const Frame* presentedFrame() const { return presented_; }

private:
    System::Config::Group config_ { "Player" };

public:
    System::Config::Int volume { config_, "Volume", 100 };
    System::Config::Int bufferTime { config_, "BufferTime", 500 };
    System::Config::Int visibleLevelMeter { config_, "VisibleLevelMeter", 1 };
    System::Config::Int visibleLevelMeterScene { config_, "VisibleLevelMeterScene", 1 };
    System::Config::Int levelMeterOnlyPlayback { config_, "LevelMeterOnlyPlayback", 0 };
    System::Config::Int levelMeterThresholdRed { config_, "LevelMeterThresholdRed", -3 };
    System::Config::Int levelMeterThresholdYellow { config_, "LevelMeterThresholdYellow", -20 };

private:
    struct AudioRecord {
        int32_t frame = 0;
        std::unique_ptr<System::AlignedBuffer> samples;
    };

    double frameTime(int64_t frame) const { return static_cast<double>(frame) * scale_ / rate_; }
    void setPosition(double seconds);
    // The first frame the workers can still deliver before its time: the clock's frame,
    // moved on by the render lead. Frames before it are not asked for, and the workers
    // skip the requests for them.
    int32_t firstFrameInTime();
    void learnLead(int32_t frame);
    // Notes the frame's time from a worker beginning it until it came, and tells the video
    // how long a frame takes to draw (the median of the last few). Returns the slowest of
    // the last few but one, or HUGE_VAL while they are fewer than three.
    double learnDraw(double latency);
    // Ends the pre-roll once the start can show: with the first frame (a buffering start
    // once the whole look-ahead is in), the audio asked for being ready.
    void preRollCheck();
    void videoStep();
    void audioStep();
    void onFrame(int32_t frame, uint64_t round, std::shared_ptr<Media::LockedImage> picture);
    void onAudio(int32_t frame, Media::AudioBuffer& samples);
    void recoverUnderrun();
    void present(const Frame& frame);

    Edit::EditService& edit_;
    PlaybackVideo& video_;
    RenderAudioWorker& audio_;
    Media::XAudio2Service& sound_;
    Settings settings_;
    std::unique_ptr<Sync::Timer> timer_;

    std::mutex frameMutex_;
    std::mutex audioMutex_;
    LevelMeter levels_;

    std::shared_ptr<Edit::Scene> playScene_;
    int32_t sceneId_ = 0;
    RenderTaskType mode_ = RenderTaskType::mainPlay;
    int32_t rate_ = 30;
    int32_t scale_ = 1;
    int32_t nextVideoFrame_ = 0; // frameMutex_
    uint64_t playRound_ = 0; // frameMutex_: counts the plays
    int32_t nextAudioFrame_ = 0; // audioMutex_
    int32_t startFrame_ = 0;
    int32_t endFrame_ = 0;
    double audioStartTime_ = 0; // audioMutex_
    double endTime_ = 0;
    int32_t videoDepth_ = 2;
    int32_t audioDepth_ = 2;
    bool waitForBuffer_ = false;
    bool meterVisible_ = true;
    // Read by the render threads' callbacks.
    std::atomic<bool> playing_ { false };
    std::atomic<int32_t> playFrame_ { 0 };
    std::atomic<double> clockStart_ { 0 };
    std::atomic<double> lead_ { 0 };
    // The frames from this one on were taken by the workers with the lead as last raised;
    // those before it with the lead it replaced (frameMutex_).
    int32_t leadRaisedFrom_ = 0;
    double leadBeforeRaise_ = 0;
    // The frames from this one on were asked for after the play's first frame came; those
    // before it were drawn while the workers read their files and made their drawing
    // resources, and teach the lead nothing (frameMutex_).
    int32_t warmFrom_ = 0;
    // The last few frames' times from a worker beginning them until they came (seconds on
    // the clock, frameMutex_), newest at latencyCount_ % size.
    std::array<double, 5> latencies_ {};
    size_t latencyCount_ = 0;

    std::deque<Frame> frames_; // frameMutex_
    std::deque<AudioRecord> audioQueue_; // audioMutex_
    const Frame* presented_ = nullptr;
    friend struct MoviePlayerServiceProbe; // tests read the queue depths and the render lead
};

} // namespace Render
