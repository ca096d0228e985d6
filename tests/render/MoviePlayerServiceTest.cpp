// The movie player with a clock the test moves: frames presented in order, late frames
// dropped, the end of the scene, audio fed to the sound output (SDL's dummy driver) with
// underrun recovery, the level meter, and stops and edits during playback.
#include "render/MoviePlayerService.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <deque>
#include <numeric>
#include <thread>

#include "foundation/EventCommand.h"
#include "foundation/EventService.h"
#include "foundation/Singleton.h"
#include "foundation/WorkerThread.h"
#include "media/LockedImage.h"
#include "media/XAudio2Service.h"
#include "media/XAudio2ServiceProbe.h"
#include "platform/gui/MainLoop.h"
#include "render/AudioRenderFixture.h"
#include "render/MoviePlayerServiceProbe.h"
#include "render/PlaybackVideo.h"
#include "support/AudioDriver.h"
#include "support/GuiApplication.h"
#include "support/LogCapture.h"

namespace RenderTest {
namespace {

[[maybe_unused]] auto* const guiEnvironment
    = testing::AddGlobalTestEnvironment(new TestSupport::GuiApplicationEnvironment);

using Render::MoviePlayerService;
using Render::RenderTaskType;

// Moved by the test; each reading advances it by a microsecond, so a wait for a moment a
// few milliseconds ahead still ends.
class VirtualClock : public Render::PlayerClock {
public:
    double now() override { return seconds.fetch_add(step.load()); }
    std::atomic<double> seconds { 1000.0 };
    std::atomic<double> step { 1e-6 };
};

// The video render worker's place for the player: its own thread delivers each requested
// frame (without a picture; drawing is tested with the video worker), unless held.
class StandInVideo : public Render::PlaybackVideo {
public:
    void requestFrame(RenderTaskType mode, int32_t, int32_t frame, FrameCallback callback) override
    {
        ++requested;
        if (!deliver)
            return;
        worker.post(static_cast<int>(mode), [this, frame, callback = std::move(callback)] {
            if (frame < playFrame.load())
                return;
            callback(frame, nullptr);
            ++delivered;
        });
    }
    size_t queuedTasks() override { return worker.queueLength(); }
    void setPlayFrame(int32_t frame) override { playFrame = frame; }
    void cancel(RenderTaskType mode) override
    {
        worker.cancel(static_cast<int>(mode));
        worker.flush();
    }
    void flush() override { worker.flush(); }

    Worker::WorkerThread worker { "StandInVideo" };
    std::atomic<bool> deliver { true };
    std::atomic<int> requested { 0 };
    std::atomic<int> delivered { 0 };
    std::atomic<int32_t> playFrame { 0 };
};

// A renderer slower than real time, run by the test in step with its clock: one walk at a
// time, taking the requests in order, skipping those before its play frame as the video
// worker does, and finishing each frame the render time after it began it (the first one
// the first render time, when given: it reads its files). A finished frame reaches the
// player the copy time later, while the walk goes on with the next request.
class SlowVideo : public Render::PlaybackVideo {
public:
    explicit SlowVideo(double renderSeconds, double firstSeconds = 0, double copySeconds = 0)
        : renderSeconds_(renderSeconds)
        , firstSeconds_(firstSeconds > 0 ? firstSeconds : renderSeconds)
        , copySeconds_(copySeconds)
    {
    }
    void requestFrame(RenderTaskType, int32_t, int32_t frame, FrameCallback callback) override
    {
        queue_.push_back({ frame, std::move(callback) });
    }
    size_t queuedTasks() override { return queue_.size() + copies_.size(); }
    void setPlayFrame(int32_t frame) override { playFrame_ = frame; }
    void cancel(RenderTaskType) override
    {
        queue_.clear();
        copies_.clear();
        busy_ = false;
    }
    void flush() override { }
    // The frame begun as the given one (0 the first) takes that long: the machine stalls.
    void stall(int begun, double seconds)
    {
        stallAt_ = begun;
        stallSeconds_ = seconds;
    }
    // Delivers what is done by the clock's time now and begins the next request.
    void runUntil(double now)
    {
        for (;;) {
            if (busy_) {
                if (now < doneAt_)
                    break;
                busy_ = false;
                copies_.push_back({ doneAt_ + copySeconds_, std::move(job_) });
                freeAt_ = doneAt_;
            } else {
                freeAt_ = std::max(freeAt_, now);
            }
            while (!queue_.empty() && queue_.front().frame < playFrame_)
                queue_.pop_front();
            if (queue_.empty())
                break;
            job_ = std::move(queue_.front());
            queue_.pop_front();
            busy_ = true;
            const int begun = begun_++;
            doneAt_ = freeAt_ + (begun == 0 ? firstSeconds_ : begun == stallAt_ ? stallSeconds_ : renderSeconds_);
        }
        while (!copies_.empty() && copies_.front().at <= now) {
            const Job job = std::move(copies_.front().job);
            copies_.pop_front();
            job.callback(job.frame, nullptr);
        }
    }

private:
    struct Job {
        int32_t frame = 0;
        FrameCallback callback;
    };
    struct Copy {
        double at = 0;
        Job job;
    };
    double renderSeconds_;
    double firstSeconds_;
    double copySeconds_;
    std::deque<Job> queue_;
    std::deque<Copy> copies_;
    Job job_;
    bool busy_ = false;
    int begun_ = 0;
    int stallAt_ = -1;
    double stallSeconds_ = 0;
    double doneAt_ = 0;
    double freeAt_ = 0;
    int32_t playFrame_ = 0;
};

// Keeps the audio worker's walking thread busy until released (at the latest when it goes),
// so that the player's audio requests wait behind it: the audio comes late.
class AudioHold {
public:
    explicit AudioHold(Worker::WorkerThread& thread)
        : thread_(thread)
    {
        thread_.post(0, [this] {
            while (!released)
                std::this_thread::yield();
        });
    }
    ~AudioHold()
    {
        released = true;
        thread_.flush();
    }
    AudioHold(const AudioHold&) = delete;
    AudioHold& operator=(const AudioHold&) = delete;

    std::atomic<bool> released { false };

private:
    Worker::WorkerThread& thread_;
};

class MoviePlayerTest : public AudioRenderFixture {
public:
    void SetUp() override
    {
        AudioRenderFixture::SetUp();
        useWholeFrameRate();
        addSignal(0, 0, 14); // half a second
    }
    void TearDown() override
    {
        player.reset();
        AudioRenderFixture::TearDown();
    }

    MoviePlayerService& makePlayer(int bufferTime = 500, Render::PlaybackVideo* pictures = nullptr)
    {
        MoviePlayerService::Settings settings;
        auto owned = std::make_unique<VirtualClock>();
        clock = owned.get();
        settings.clock = std::move(owned);
        settings.startTicks = [this](std::function<void()>) { ++tickStarts; };
        settings.stopTicks = [this] { ++tickStops; };
        player = std::make_unique<MoviePlayerService>(
            *edit, pictures ? *pictures : video, *worker, sound, std::move(settings));
        player->bufferTime = bufferTime;
        events->frameReady.add(this, [this](int, int frame) { presented.push_back(frame); });
        events->playbackChanged.add(this, [this](int, bool playing) { playStates.push_back(playing); });
        return *player;
    }

    // Sets the clock so that the play position is the given seconds.
    void moveTo(double seconds) { clock->seconds = clock->seconds.load() + seconds - player->position() + 1e-5; }

    // Ticks until the condition holds (the workers deliver on their own threads). The clock
    // stands still meanwhile: however long the workers take on a busy machine, the play
    // position does not creep out of the pre-roll. (So no frame may be due within the
    // player's presentation lead of the position here: its wait for that moment would
    // never end.)
    template <typename Condition> bool tickUntil(Condition condition)
    {
        const double step = clock->step.exchange(0);
        const auto deadline = std::chrono::steady_clock::now() + timeout;
        bool held = true;
        while (held && !condition()) {
            held = std::chrono::steady_clock::now() <= deadline;
            if (held)
                player->tick();
            std::this_thread::yield();
        }
        clock->step = step;
        return held;
    }

    // Once the first frame and audio block are in, a tick may end the pre-roll at
    // once: the play position jumps to the start and what is due there is presented. Either
    // way nothing is presented or heard before the position reaches the start.
    bool startedEarly(double startTime)
    {
        return (!presented.empty() || sound.isPlaying()) && player->position() < startTime;
    }

    struct Shown {
        int frame;
        double at; // on the play's clock
        double wall; // on the test's clock, which the pre-roll's end does not move
    };
    // Plays the six-second scene over the slow video from frame 0 until the clock reaches
    // the seconds, a millisecond or so at a time, the player ticking every 12: the frames
    // shown and when. The sound output plays in real time: the clock never falls behind it
    // (a busy machine takes longer steps). Should the output run dry all the same, its
    // recovery asks for the audio a second ahead, and the clock the pictures are judged by
    // must go on as it was: once past the pre-roll no tick moves it.
    std::vector<Shown> playSlowly(SlowVideo& slow, double seconds)
    {
        change([](Edit::Scene& s) {
            s.clearAll();
            addSignalUnlocked(s, 0, 0, 179);
        });
        auto& p = makePlayer(500, &slow);
        std::vector<Shown> shown;
        int owner = 0;
        events->frameReady.add(&owner, [&](int, int frame) {
            shown.push_back({ frame, p.position(), clock->seconds.load() });
        });
        change([](Edit::Scene& s) { s.cursorFrame = 0; });
        playedAt = clock->seconds.load();
        p.play(RenderTaskType::mainPlay, false);
        // The audio worker's first block, in on a real machine within milliseconds (long
        // before a frame is drawn), is waited for with the clock standing.
        EXPECT_TRUE(tickUntil([&] { return sound.queuedBlocks() > 0; }));
        bool jumped = false;
        auto real = std::chrono::steady_clock::now();
        double nextTick = 0;
        while (p.position() < seconds && p.isPlaying()) {
            const auto now = std::chrono::steady_clock::now();
            const double elapsed = std::chrono::duration<double>(now - real).count();
            real = now;
            clock->seconds = clock->seconds.load() + std::clamp(elapsed, 0.001, 0.004);
            slow.runUntil(clock->seconds.load());
            if (clock->seconds.load() >= nextTick) {
                nextTick = clock->seconds.load() + MoviePlayerService::tickSeconds;
                const double before = p.position();
                p.tick();
                // The tick may wait for a frame due within it, no longer.
                jumped = jumped || (before >= 0 && p.position() - before > 0.1);
            }
        }
        events->frameReady.remove(&owner);
        EXPECT_FALSE(jumped) << "a tick moved the clock on";
        return shown;
    }

    TestSupport::AudioDriver driver { "dummy" };
    System::Singleton<Event::EventService>::Hold events;
    StandInVideo video;
    Media::XAudio2Service sound;
    VirtualClock* clock = nullptr;
    std::unique_ptr<MoviePlayerService> player;
    std::vector<int> presented;
    std::vector<bool> playStates;
    double playedAt = 0; // the test's clock when playSlowly began the play
    int tickStarts = 0;
    int tickStops = 0;
};

TEST_F(MoviePlayerTest, BufferDepthsFollowBufferTimeAndTheFrameRate)
{
    struct Case {
        int bufferTime, rate, scale, videoDepth, audioDepth;
    };
    for (const Case& c : { Case { 0, 30, 1, 2, 30 }, Case { 500, 30000, 1001, 15, 30 }, Case { 2000, 25, 1, 50, 50 },
             Case { -5, 1, 1, 2, 2 } }) {
        change([&](Edit::Scene& s) {
            s.videoRate = c.rate;
            s.videoScale = c.scale;
        });
        auto& p = makePlayer(c.bufferTime);
        p.play(RenderTaskType::mainPlay, false);
        EXPECT_EQ(Render::MoviePlayerServiceProbe::videoDepth(p), c.videoDepth) << c.bufferTime << " " << c.rate;
        EXPECT_EQ(Render::MoviePlayerServiceProbe::audioDepth(p), c.audioDepth) << c.bufferTime << " " << c.rate;
        p.stop(false);
    }
}

TEST_F(MoviePlayerTest, FramesArePresentedInOrderAsTheClockReachesThem)
{
    auto& p = makePlayer(200); // 6 frames ahead
    p.play(RenderTaskType::mainPlay, false);
    EXPECT_EQ(tickStarts, 1);
    EXPECT_EQ(playStates, std::vector<bool> { true });
    EXPECT_LT(p.position(), 0.0); // the pre-roll
    ASSERT_TRUE(tickUntil([&] { return video.delivered.load() >= 6; }));
    EXPECT_FALSE(startedEarly(0.0));
    for (int frame = 0; frame < 5; ++frame) {
        moveTo(frame / 30.0);
        p.tick();
    }
    EXPECT_EQ(presented, (std::vector<int> { 0, 1, 2, 3, 4 }));
    EXPECT_EQ(p.playFrame(), 4);
}

// The first audio block comes too late: the voice starts with nothing to play, and the
// audio is asked for again a second ahead. The picture keeps its clock meanwhile: every
// frame of the scene, all of them ready, is shown in its time, none skipped to meet the
// sound (which would have ended this half-second scene at once).
TEST_F(MoviePlayerTest, AudioLateAtTheStartLeavesThePictureOnItsClock)
{
    AudioHold hold(worker->walkingThread()); // until the second frame is shown
    auto& p = makePlayer(); // 15 frames ahead: the whole scene
    int owner = 0;
    events->frameReady.add(&owner, [&](int, int frame) {
        if (frame >= 1)
            hold.released = true;
    });
    p.play(RenderTaskType::mainPlay, false);
    ASSERT_TRUE(tickUntil([&] { return video.delivered.load() >= 15; }));
    TestSupport::LogCapture log;
    for (int frame = 0; frame < 15; ++frame) {
        moveTo(frame / 30.0);
        p.tick();
    }
    events->frameReady.remove(&owner);
    std::vector<int> every(15);
    std::iota(every.begin(), every.end(), 0);
    EXPECT_EQ(presented, every);
    EXPECT_EQ(p.playFrame(), 14);
    EXPECT_TRUE(p.isPlaying());
    // The empty voice was stopped, and is due again only after the scene's end.
    EXPECT_TRUE(log.contains("INFO", "stop audio player"));
    EXPECT_FALSE(sound.isPlaying());
}

TEST_F(MoviePlayerTest, LateFramesAreDroppedUnlessNothingWaitsBehindThem)
{
    auto& p = makePlayer(200);
    p.play(RenderTaskType::mainPlay, false);
    ASSERT_TRUE(tickUntil([&] { return video.delivered.load() >= 6; }));
    presented.clear(); // frame 0, when the pre-roll ended as it came
    moveTo(2.5 / 30); // inside frame 2: frames 0 and 1 are over
    p.tick();
    EXPECT_EQ(presented, (std::vector<int> { 2 }));
    presented.clear();
    // Far ahead, with no more frames coming: only the last queued frame is shown, late,
    // since nothing waits behind it.
    video.deliver = false;
    video.worker.flush();
    moveTo(10.0 / 30);
    p.tick();
    ASSERT_EQ(presented.size(), 1u);
    EXPECT_GE(presented.back(), 5);
    EXPECT_EQ(presented.back(), p.playFrame());
}

TEST_F(MoviePlayerTest, ThePictureKeepsTheClockAndDropsFramesWhenRenderingIsSlowerThanRealTime)
{
    constexpr double frameSeconds = 1.0 / 30;
    constexpr double tick = MoviePlayerService::tickSeconds;
    struct Case {
        double renderSeconds, firstSeconds, copySeconds;
    };
    // The last two: a first frame that reads its files, and a copy the worker does not wait for.
    for (const auto& [renderSeconds, firstSeconds, copySeconds] : { Case { 0.02, 0, 0 }, Case { 0.1, 0, 0 },
             Case { 0.3, 0, 0 }, Case { 1.0, 0, 0 }, Case { 0.1, 1.0, 0.03 }, Case { 0.25, 1.5, 0.05 } }) {
        SCOPED_TRACE("a frame takes " + std::to_string(renderSeconds) + " s, the first " + std::to_string(firstSeconds)
            + " s, its copy " + std::to_string(copySeconds) + " s");
        SlowVideo slow(renderSeconds, firstSeconds, copySeconds);
        const std::vector<Shown> shown = playSlowly(slow, 5.0);
        auto& p = *player;
        const double end = p.position();
        p.stop(false);

        // Once the lead is learnt (from the late frames of the first second, the first frame
        // and the two renders after it) the picture shown is the clock's (in its own frame's
        // span, give or take a tick), and no picture stays longer than a render and two
        // frames.
        const double settled = 1.0 + firstSeconds + 2 * (renderSeconds + copySeconds);
        int counted = 0;
        std::vector<int> frames;
        for (size_t i = 0; i < shown.size(); ++i) {
            if (shown[i].at < settled)
                continue;
            ++counted;
            frames.push_back(shown[i].frame);
            EXPECT_LE(shown[i].at - shown[i].frame * frameSeconds, frameSeconds + tick)
                << "frame " << shown[i].frame << " shown at " << shown[i].at;
            EXPECT_GE(shown[i].at - shown[i].frame * frameSeconds, -0.001) << "frame " << shown[i].frame;
            if (i > 0) {
                EXPECT_LE(shown[i].at - shown[i - 1].at, renderSeconds + 2 * frameSeconds + tick)
                    << "after frame " << shown[i - 1].frame;
            }
        }
        ASSERT_GT(end, 4.9);
        const double seconds = end - settled;
        if (renderSeconds < frameSeconds) {
            // Faster than real time: every frame, none dropped.
            for (size_t i = 1; i < frames.size(); ++i)
                EXPECT_EQ(frames[i], frames[i - 1] + 1);
            EXPECT_GE(counted, static_cast<int>(seconds / frameSeconds) - 1);
        } else {
            // Slower: about one picture per render, the frames between dropped.
            EXPECT_GE(counted, static_cast<int>(0.8 * seconds / renderSeconds)) << "shown " << counted;
            EXPECT_GT(Render::MoviePlayerServiceProbe::renderLead(p), 0.0);
        }
        player.reset();
    }
}

// A frame that one stall of the machine makes far slower than the ones before is shown
// late, and the next pictures come at the pace of the draws again: the request lead is
// not raised by the stall, which would leave the picture standing as long again.
TEST_F(MoviePlayerTest, APassingStallIsShownLateAndLeavesNoSecondStillPictureBehind)
{
    constexpr double renderSeconds = 0.1;
    constexpr double stallSeconds = 1.0;
    constexpr double frameSeconds = 1.0 / 30;
    SlowVideo slow(renderSeconds);
    slow.stall(25, stallSeconds); // two and a half seconds in
    const std::vector<Shown> shown = playSlowly(slow, 5.0);
    player->stop(false);
    // From the second second on: one hold as long as the stall, and every other picture
    // within a draw and two frames of the one before.
    int stalls = 0;
    for (size_t i = 1; i < shown.size(); ++i) {
        if (shown[i - 1].at < 1.0)
            continue;
        const double hold = shown[i].at - shown[i - 1].at;
        if (hold > stallSeconds - renderSeconds) {
            ++stalls;
            continue;
        }
        EXPECT_LE(hold, renderSeconds + 2 * frameSeconds + MoviePlayerService::tickSeconds)
            << "frame " << shown[i].frame << " after frame " << shown[i - 1].frame;
    }
    EXPECT_EQ(stalls, 1);
    EXPECT_GT(shown.back().at, 4.5);
}

// The first frame shows as soon as it comes, the sound with it: no pre-roll wait beyond
// it, whether it came before the pre-roll would have ended or, slowed by the workers' start
// (files read, drawing resources made), long after. The pictures after it come at the pace
// of the draws: the first frames' lateness does not send the requests ahead, which would
// leave the picture standing after the first one while the sound runs.
TEST_F(MoviePlayerTest, TheFirstPictureShowsAsItsFrameComesAndTheNextFollowAtTheDrawsPace)
{
    constexpr double renderSeconds = 0.1;
    constexpr double frameSeconds = 1.0 / 30;
    constexpr double tick = MoviePlayerService::tickSeconds;
    for (const double firstSeconds : { 0.1, 1.5 }) {
        SCOPED_TRACE("the first frame takes " + std::to_string(firstSeconds) + " s");
        SlowVideo slow(renderSeconds, firstSeconds);
        const std::vector<Shown> shown = playSlowly(slow, 4.0);
        player->stop(false);
        ASSERT_GE(shown.size(), 5u);
        EXPECT_EQ(shown.front().frame, 0);
        // Drawn from the first tick on (the clock moves a few milliseconds a step).
        EXPECT_LE(shown.front().wall - playedAt, firstSeconds + 2 * tick);
        EXPECT_GE(shown.front().at, 0.0);
        for (size_t i = 1; i < shown.size(); ++i)
            EXPECT_LE(shown[i].wall - shown[i - 1].wall, renderSeconds + 2 * frameSeconds + tick)
                << "frame " << shown[i].frame << " after frame " << shown[i - 1].frame;
        player.reset();
    }
}

TEST_F(MoviePlayerTest, PlayingFromTheLastFrameShowsItThenStopsAndReturns)
{
    change([](Edit::Scene& s) { s.cursorFrame = 14; });
    auto& p = makePlayer();
    p.play(RenderTaskType::mainPlay, false);
    ASSERT_TRUE(tickUntil([&] { return video.delivered.load() >= 1; }));
    moveTo(14.0 / 30);
    p.tick();
    EXPECT_EQ(presented, std::vector<int> { 14 });
    EXPECT_EQ(video.requested.load(), 1);
    moveTo(14.0 / 30 + 0.06);
    p.tick();
    EXPECT_FALSE(p.isPlaying());
    EXPECT_EQ(playStates, (std::vector<bool> { true, false }));
    EXPECT_EQ(tickStops, 1);
    EXPECT_EQ(scene().cursorFrame, 14);
}

TEST_F(MoviePlayerTest, AudioIsFedToTheOutputAndTheLevelMeterFollowsThePicture)
{
    auto& p = makePlayer(200);
    p.play(RenderTaskType::mainPlay, false);
    ASSERT_TRUE(sound.hasPlayer());
    EXPECT_EQ(Media::XAudio2ServiceProbe::sampleRate(sound), 48000u);
    ASSERT_TRUE(tickUntil([&] { return video.delivered.load() >= 6 && sound.queuedBlocks() > 0; }));
    EXPECT_FALSE(startedEarly(0.0));
    moveTo(0.0);
    ASSERT_TRUE(tickUntil([&] { return sound.isPlaying() && sound.queuedBlocks() > 0; }));
    EXPECT_EQ(presented.front(), 0);
    const Render::LevelRecord level = p.getLevelMeter();
    EXPECT_EQ(level.frame, 0);
    EXPECT_GT(level.left[0], -1.0f); // the signal reaches 997/1024
    EXPECT_GT(level.left[1], -60.0f);
    EXPECT_FLOAT_EQ(level.left[3], -60.0f);
}

TEST_F(MoviePlayerTest, AnUnderrunRestartsTheAudioOneSecondAhead)
{
    change([](Edit::Scene& s) {
        s.clearAll();
        addSignalUnlocked(s, 0, 0, 59); // two seconds, all handed to the device at once
    });
    auto& p = makePlayer(200);
    p.play(RenderTaskType::mainPlay, false);
    clock->step = 0; // the clock stands still while the device plays in real time
    // The first blocks wait in the voice before the clock reaches the start.
    ASSERT_TRUE(tickUntil([&] { return sound.queuedBlocks() > 5; }));
    moveTo(0.0);
    ASSERT_TRUE(tickUntil([&] { return sound.isPlaying() && sound.queuedBlocks() > 5; }));
    TestSupport::LogCapture log;
    // Once the device has played everything it holds, the voice is stopped and emptied.
    ASSERT_TRUE(tickUntil([&] { return !sound.isPlaying(); }));
    EXPECT_TRUE(log.contains("INFO", "stop audio player"));
    EXPECT_EQ(p.getLevelMeter().left[0], -60.0f); // reset with the recovery
    EXPECT_TRUE(p.isPlaying());
    // The audio is due again one second after the clock's position: the stopped voice takes
    // that second's blocks (frames 30 to 59; the first may come in the tick of the
    // recovery) and nothing from before. With the workers idle and the pictures queued the
    // clock still stays where the picture is, and the voice starts again when the clock
    // reaches that second.
    const double restart = p.position() + 1.0;
    ASSERT_TRUE(tickUntil([&] { return sound.queuedBlocks() >= 30; }));
    p.tick();
    EXPECT_EQ(sound.queuedBlocks(), 30u);
    EXPECT_FALSE(sound.isPlaying());
    EXPECT_LT(p.position(), restart - 0.5);
    moveTo(restart);
    p.tick();
    EXPECT_TRUE(sound.isPlaying());
    EXPECT_GT(sound.queuedBlocks(), 0u);
}

TEST_F(MoviePlayerTest, AnEditDuringPlaybackStopsItOnTheFrameReached)
{
    auto& p = makePlayer(200);
    p.play(RenderTaskType::mainPlay, false);
    ASSERT_TRUE(tickUntil([&] { return video.delivered.load() >= 6; }));
    moveTo(3.0 / 30);
    p.tick();
    ASSERT_EQ(p.playFrame(), 3);
    change([](Edit::Scene& s) { s.expandLayer(0).layer->volume = 50; });
    EXPECT_FALSE(p.isPlaying());
    EXPECT_EQ(scene().cursorFrame, 3);
    EXPECT_EQ(sound.queuedBlocks(), 0u);
}

TEST_F(MoviePlayerTest, StopFlushesAWorkerWhoseTaskWaitsOnTheMainThreadWithoutDeadlock)
{
    int handled = 0;
    events->setCommandHandler(Event::EventCommandType::relayout, [&](Event::EventCommand&) { ++handled; });
    auto& p = makePlayer(200);
    Platform::Gui::MainLoop::post([&] {
        p.play(RenderTaskType::mainPlay, false);
        // A task of the audio walking thread that sends to the main thread, with the
        // player's own requests queued behind it; stop then flushes that worker.
        worker->walkingThread().post(0, [] {
            Event::EventCommand command;
            Event::EventService::sendEventCommand(Event::EventCommandType::relayout, command);
        });
        p.tick();
        p.stop(false);
        Platform::Gui::MainLoop::quit();
    });
    TestSupport::runMainLoop();
    EXPECT_EQ(handled, 1);
    EXPECT_FALSE(p.isPlaying());
}

TEST_F(MoviePlayerTest, PlayStopSeekAndEditRacingTheWorkersEndCleanly)
{
    change([](Edit::Scene& s) {
        s.clearAll();
        for (int layer = 0; layer < 4; ++layer)
            addSignalUnlocked(s, layer, 0, 299);
    });
    auto& p = makePlayer(300);
    for (int round = 0; round < 40; ++round) {
        change([round](Edit::Scene& s) { s.cursorFrame = (round * 53) % 290; });
        p.play(round % 3 == 0 ? RenderTaskType::mainPlay : RenderTaskType::mainPlay, round % 2 == 0);
        for (int i = 0; i < 10; ++i) {
            moveTo(p.position() + 1.0 / 30);
            p.tick();
        }
        switch (round % 3) {
        case 0:
            p.stop(round % 2 == 0);
            break;
        case 1:
            change([round](Edit::Scene& s) { s.expandLayer(round % 4).layer->balance = 10.0f * (round % 5); });
            break;
        default:
            p.stop(false);
            break;
        }
        EXPECT_FALSE(p.isPlaying());
    }
    EXPECT_EQ(sound.queuedBlocks(), 0u);
}

} // namespace
} // namespace RenderTest
