// The movie player playing a scene through the real render workers: its look-ahead
// (frames N, N+1, … asked for ahead of the play position) spread over one, two and four
// workers. The pictures are presented in order, each with the pixels one worker gives,
// and a seek (the player stops, the cursor moves, playback resumes there) leaves nothing
// of the look-ahead before it. A worker still drawing a frame holds back neither the
// other workers' frames nor a stop.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "edit/EditService.h"
#include "edit/EffectManager.h"
#include "edit/Object.h"
#include "edit/Scene.h"
#include "effect/item/EffectItemNumber.h"
#include "effect/movement/MovementList.h"
#include "effect/output/BasicOutput.h"
#include "foundation/EventService.h"
#include "foundation/Singleton.h"
#include "media/LockedImage.h"
#include "media/XAudio2Service.h"
#include "render/MoviePlayerService.h"
#include "render/PlaybackVideo.h"
#include "render/PlayerClock.h"
#include "render/RenderAudioWorker.h"
#include "render/RenderHarness.h"
#include "render/RenderVideoPlayback.h"
#include "render/RenderWorkerPool.h"
#include "render/TestEffects.h"
#include "support/AudioDriver.h"
#include "support/Patience.h"

namespace RenderTest {
namespace {

using Render::RenderTaskType;
using Pixels = std::vector<uint8_t>;

constexpr int frames = 30;

// Moved by the test; each reading advances it by a nanosecond, so that the player's wait
// for a frame due a rounding error ahead ends, while a minute of ticks moves it by far
// less than a frame.
class CreepingClock : public Render::PlayerClock {
public:
    double now() override { return seconds.fetch_add(1e-9); }
    std::atomic<double> seconds { 1000.0 };
};

Pixels bytesOf(Media::LockedImage& picture)
{
    std::lock_guard lock(picture.mutex);
    const auto& image = picture.image;
    Pixels bytes;
    for (uint32_t y = 0; y < image.height; ++y)
        bytes.insert(bytes.end(), image.row(y), image.row(y) + size_t(image.width) * 4);
    return bytes;
}

// Keeps the workers that draw the held frames inside those frames' pre-input step until
// released (at the latest when the hold ends, so a failing test does not leave a worker
// stuck); notes every frame a worker began.
class FrameHold {
public:
    explicit FrameHold(int frame)
        : frames_ { frame }
    {
    }
    explicit FrameHold(std::set<int> frames)
        : frames_(std::move(frames))
    {
    }
    ~FrameHold() { release(); }
    void enter(int frame)
    {
        std::unique_lock lock(mutex_);
        begun_.insert(frame);
        changed_.notify_all();
        if (frames_.count(frame) > 0)
            changed_.wait(lock, [&] { return released_; });
    }
    bool held()
    {
        std::lock_guard lock(mutex_);
        return allBegun(frames_) && !released_;
    }
    // True once the held frames are being drawn, or the frames are begun; false after a
    // minute.
    bool waitHeld()
    {
        return waitFor([&] { return allBegun(frames_); });
    }
    bool waitBegun(const std::set<int>& frames)
    {
        return waitFor([&] { return allBegun(frames); });
    }
    std::set<int> begun()
    {
        std::lock_guard lock(mutex_);
        return begun_;
    }
    void release()
    {
        std::lock_guard lock(mutex_);
        released_ = true;
        changed_.notify_all();
    }
    bool released()
    {
        std::lock_guard lock(mutex_);
        return released_;
    }
    // Releases the frame a minute on, unless it was released by then; true when it had to.
    bool releaseLate()
    {
        std::unique_lock lock(mutex_);
        const bool inTime
            = changed_.wait_for(lock, TestSupport::patience(std::chrono::seconds(60)), [&] { return released_; });
        released_ = true;
        changed_.notify_all();
        return !inTime;
    }

private:
    bool allBegun(const std::set<int>& frames) const
    {
        return std::includes(begun_.begin(), begun_.end(), frames.begin(), frames.end());
    }
    template <typename Condition> bool waitFor(Condition condition)
    {
        std::unique_lock lock(mutex_);
        return changed_.wait_for(lock, TestSupport::patience(std::chrono::seconds(60)), condition);
    }
    const std::set<int> frames_;
    std::mutex mutex_;
    std::condition_variable changed_;
    std::set<int> begun_;
    bool released_ = false;
};

// Ticks the player until the condition holds (the workers deliver on their own threads);
// false after a minute (a sanitized build's fresh workers take longer to draw their first
// frames).
template <typename Condition> bool tickUntil(Render::MoviePlayerService& player, Condition condition)
{
    const auto deadline = std::chrono::steady_clock::now() + TestSupport::patience(std::chrono::seconds(60));
    while (!condition()) {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        player.tick();
        std::this_thread::yield();
    }
    return true;
}

// A player over a pool of its own render workers, ticked by the test with its clock moved
// by hand; it notes each frame it presents and the pixels it showed.
// The player's video, noting each frame delivered to the player (on the reader thread).
class DeliveryLog : public Render::PlaybackVideo {
public:
    explicit DeliveryLog(Render::PlaybackVideo& video)
        : video_(video)
    {
    }
    void requestFrame(RenderTaskType mode, int32_t sceneId, int32_t frame, FrameCallback callback) override
    {
        video_.requestFrame(mode, sceneId, frame,
            [this, callback = std::move(callback)](int32_t at, std::shared_ptr<Media::LockedImage> picture) {
                {
                    std::lock_guard lock(mutex_);
                    delivered_.insert(at);
                }
                callback(at, std::move(picture));
            });
    }
    size_t queuedTasks() override { return video_.queuedTasks(); }
    void setPlayFrame(int32_t frame) override { video_.setPlayFrame(frame); }
    void cancel(RenderTaskType mode) override { video_.cancel(mode); }
    void flush() override { video_.flush(); }
    bool delivered(int32_t frame)
    {
        std::lock_guard lock(mutex_);
        return delivered_.count(frame) > 0;
    }

private:
    Render::PlaybackVideo& video_;
    std::mutex mutex_;
    std::set<int32_t> delivered_;
};

struct HandPlayer {
    HandPlayer(RenderHarness& harness, Render::RenderAudioWorker& audio, int workers)
        : pool(harness.worker(), harness.worker().settings(), workers)
        , playback(pool)
        , log(playback)
        , player(harness.edit(), log, audio, sound, handTicked(clock))
    {
        player.bufferTime = 200; // six frames ahead
        events->frameReady.add(this, [this](int, int frame) {
            presented.push_back(frame);
            shown[frame] = bytesOf(*player.presentedFrame()->picture);
        });
    }
    ~HandPlayer() { events->frameReady.remove(this); }

    // Moves the clock to the frame's moment, a hair past it (the next frame is further
    // ahead than the player presents early), once the frame is delivered: a frame that
    // came back after its moment would teach the player a lead, and it would skip frames
    // the tests expect in order (the workers' speed is not what they check, and a
    // sanitized build's fresh workers draw their first frames far slower). True once the
    // frame is presented.
    bool presentsAtItsMoment(int frame)
    {
        if (!tickUntil(player, [&] { return log.delivered(frame); }))
            return false;
        clock->seconds = clock->seconds.load() + frame / 30.0 - player.position() + 1e-6;
        return tickUntil(player, [&] { return !presented.empty() && presented.back() == frame; });
    }

    // Settings of a player whose ticks are the test's own and whose clock, which the
    // player owns, is moved by hand through clock.
    static Render::MoviePlayerService::Settings handTicked(CreepingClock*& clock)
    {
        Render::MoviePlayerService::Settings settings;
        auto owned = std::make_unique<CreepingClock>();
        clock = owned.get();
        settings.clock = std::move(owned);
        settings.startTicks = [](std::function<void()>) {};
        settings.stopTicks = [] {};
        return settings;
    }

    // In the order they are made: the player is made last and ended first.
    System::Singleton<Event::EventService>::Hold events;
    Render::RenderWorkerPool pool;
    Render::RenderVideoPlayback playback;
    DeliveryLog log;
    Media::XAudio2Service sound;
    CreepingClock* clock = nullptr;
    Render::MoviePlayerService player;
    std::vector<int> presented;
    std::map<int, Pixels> shown;
};

class PlayerLookAheadTest : public RenderGpuTest {
protected:
    void SetUp() override
    {
        RenderGpuTest::SetUp();
        if (IsSkipped())
            return;
        auto& h = harness(48, 27);
        h.change([](Edit::Scene& s) {
            s.videoRate = 30;
            s.videoScale = 1;
            s.audioRate = 48000;
            s.background = { 0.1f, 0.2f, 0.4f, 1.0f };
        });
        // A picture moving across the frame: every frame differs from the one before.
        auto picture = h.addImage(0, 0, frames - 1, h.solidImage("orange", 20, 12, 255, 128, 0, 220));
        h.change([&](Edit::Scene&) {
            auto& x = RenderHarness::outputOf(*picture).x;
            for (const auto& movement : Effect::MovementList::builtins())
                if (std::wstring(movement->name) == L"直線移動")
                    x.movement = movement.get();
            x.resizeValues(2); // a value at each end: the movement chosen gives the item its points
            x.setValue(-20, 0);
            x.setValue(21, 1);
        });
        audio_ = std::make_unique<Render::RenderAudioWorker>(h.edit(), [] {});
    }
    void TearDown() override
    {
        audio_.reset();
        RenderGpuTest::TearDown();
    }

    // Every frame of the scene rendered in order on one worker, as the player's copies.
    std::vector<Pixels> reference()
    {
        std::vector<Pixels> pixels(frames);
        Render::RenderWorkerPool one(harness_->worker());
        Render::RenderVideoPlayback playback(one);
        for (int frame = 0; frame < frames; ++frame)
            playback.requestFrame(
                RenderTaskType::other, 0, frame, [&](int32_t at, std::shared_ptr<Media::LockedImage> picture) {
                    pixels.at(static_cast<size_t>(at)) = bytesOf(*picture);
                });
        playback.flush();
        return pixels;
    }

    // An object that draws nothing and passes each frame through the hold. It makes the
    // scene ten seconds long: the sound, played in real time while the test moves the
    // clock by hand, does not run dry (the player would restart it a second ahead of the
    // clock and move the clock there once the queues are empty).
    void passThrough(FrameHold& hold)
    {
        auto input = std::make_shared<RecordingInput>(std::make_shared<DrawLog>());
        input->onPreInput = [&hold](Render::RenderSection& s) { hold.enter(s.frame); };
        harness_->change([&](Edit::Scene& s) {
            auto object = s.addObject(1, 0, 299);
            object->effects = { input, std::make_shared<Effect::VideoOutput>() };
            for (auto& effect : object->effects)
                Edit::EffectManager::resizeItemValues(*effect, object->sectionCount());
        });
    }

    std::unique_ptr<Render::RenderAudioWorker> audio_;
};

TEST_F(PlayerLookAheadTest, FramesArriveInOrderWithOneWorkersPixelsAndASeekDropsTheLookAhead)
{
    // Ten seconds of scene, holding back no frame: the sound does not run dry while a
    // sanitized build's fresh workers draw their first frames.
    FrameHold none(-1);
    passThrough(none);
    const auto expected = reference();
    for (size_t f = 1; f < expected.size(); ++f)
        ASSERT_NE(expected[f], expected[f - 1]) << "frame " << f;

    TestSupport::AudioDriver driver { "dummy" };
    for (const int workers : { 1, 2, 4 }) {
        SCOPED_TRACE(std::to_string(workers) + " workers");
        harness_->change([](Edit::Scene& s) { s.cursorFrame = 0; });
        HandPlayer hand(*harness_, *audio_, workers);
        // Plays from the cursor until the frame is presented, one frame's time at a time.
        const auto playTo = [&](int from, int to) {
            hand.player.play(RenderTaskType::mainPlay, false);
            // The pre-roll ends once the first frame and the first sound are in; the frame
            // shows then.
            ASSERT_TRUE(
                tickUntil(hand.player, [&] { return !hand.presented.empty() && hand.presented.back() == from; }));
            for (int frame = from + 1; frame <= to; ++frame)
                ASSERT_TRUE(hand.presentsAtItsMoment(frame)) << "frame " << frame;
        };

        playTo(0, 9);
        // The seek: the look-ahead past frame 9 is asked for and partly drawn by now.
        hand.player.stop(false);
        EXPECT_EQ(hand.playback.queuedTasks(), 0u);
        harness_->change([](Edit::Scene& s) { s.cursorFrame = 20; });
        playTo(20, 26);
        hand.player.stop(false);

        std::vector<int> order;
        for (int frame = 0; frame <= 9; ++frame)
            order.push_back(frame);
        for (int frame = 20; frame <= 26; ++frame)
            order.push_back(frame);
        EXPECT_EQ(hand.presented, order);
        for (const auto& [frame, pixels] : hand.shown)
            EXPECT_EQ(pixels, expected.at(static_cast<size_t>(frame))) << "frame " << frame;
    }
}

TEST_F(PlayerLookAheadTest, AFreeWorkerTakesTheNextFramesWhileAnotherIsStillDrawingOne)
{
    FrameHold hold(0);
    passThrough(hold);
    Render::RenderWorkerPool pool(harness_->worker(), harness_->worker().settings(), 2);
    Render::RenderVideoPlayback playback(pool);
    std::mutex mutex;
    std::vector<int> delivered;
    for (int frame = 0; frame <= 5; ++frame)
        playback.requestFrame(RenderTaskType::mainPlay, 0, frame, [&](int32_t at, std::shared_ptr<Media::LockedImage>) {
            std::lock_guard lock(mutex);
            delivered.push_back(at);
        });
    ASSERT_TRUE(hold.waitHeld());
    // Each frame goes to a worker when one is free: none waits behind the held one.
    EXPECT_TRUE(hold.waitBegun({ 1, 2, 3, 4, 5 }));
    {
        std::lock_guard lock(mutex);
        EXPECT_TRUE(delivered.empty()); // handed over in order, after the held frame
    }
    hold.release();
    playback.flush();
    EXPECT_EQ(delivered, (std::vector<int> { 0, 1, 2, 3, 4, 5 }));
}

// Workers that begin frames at once would deliver them in a pair and then nothing for a
// whole draw: told how long a draw takes, each worker that frees up takes a frame at least
// three quarters of a worker's share of the draw after the last one begun, skipping those
// between, as long as such a frame waits (the last ones here are taken as they come). One
// worker, or a draw not known, skips nothing.
TEST_F(PlayerLookAheadTest, FramesBegunTogetherAreSpreadOverADraw)
{
    const struct {
        int workers;
        double framesPerDraw;
        std::set<int> begun;
    } cases[] = {
        { 2, 8, { 0, 1, 4, 7, 10, 11, 12 } }, // a spacing of 3
        { 2, 0, { 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12 } },
        { 1, 8, { 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12 } },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.workers) + " workers, a draw of " + std::to_string(c.framesPerDraw) + " frames");
        // Every worker busy with a held frame while the others are asked for.
        FrameHold hold(c.workers == 1 ? std::set<int> { 0 } : std::set<int> { 0, 1 });
        harness_->change([](Edit::Scene& s) { s.clearAll(); });
        passThrough(hold);
        Render::RenderWorkerPool pool(harness_->worker(), harness_->worker().settings(), c.workers);
        Render::RenderVideoPlayback playback(pool);
        std::mutex mutex;
        std::vector<int> delivered;
        const auto request = [&](int frame) {
            playback.requestFrame(
                RenderTaskType::mainPlay, 0, frame, [&](int32_t at, std::shared_ptr<Media::LockedImage>) {
                    std::lock_guard lock(mutex);
                    delivered.push_back(at);
                });
        };
        for (int frame = 0; frame < c.workers; ++frame)
            request(frame);
        ASSERT_TRUE(hold.waitHeld());
        playback.setFramesPerDraw(c.framesPerDraw);
        for (int frame = c.workers; frame <= 12; ++frame)
            request(frame);
        hold.release();
        playback.flush();
        EXPECT_EQ(hold.begun(), c.begun);
        EXPECT_EQ(delivered, std::vector<int>(c.begun.begin(), c.begun.end()));
    }
}

TEST_F(PlayerLookAheadTest, StopReturnsWhileAFrameIsStillDrawnAndThatFrameIsNeverShown)
{
    const auto expected = reference();
    FrameHold hold(3);
    passThrough(hold);
    TestSupport::AudioDriver driver { "dummy" };
    HandPlayer hand(*harness_, *audio_, 2);
    auto& player = hand.player;

    harness_->change([](Edit::Scene& s) { s.cursorFrame = 0; });
    player.play(RenderTaskType::mainPlay, false);
    ASSERT_TRUE(tickUntil(player, [&] { return hold.held(); }));
    // Were stop to wait for the held frame, nothing would release it but this, a minute on.
    bool releasedLate = false;
    std::thread lateRelease([&] { releasedLate = hold.releaseLate(); });
    player.stop(false);
    EXPECT_FALSE(hold.released());
    EXPECT_FALSE(player.isPlaying());
    EXPECT_EQ(hand.playback.queuedTasks(), 0u);

    // Played again at once: the held frame, finished meanwhile, is not this playback's.
    hand.presented.clear();
    hand.shown.clear();
    // Not an edit: that would wait for the frame being drawn.
    harness_->edit().setCurrentFrame(20);
    player.play(RenderTaskType::mainPlay, false);
    player.tick();
    hold.release();
    lateRelease.join();
    EXPECT_FALSE(releasedLate);
    ASSERT_TRUE(tickUntil(player, [&] { return !hand.presented.empty() && hand.presented.back() == 20; }));
    for (int frame = 21; frame <= 23; ++frame)
        ASSERT_TRUE(hand.presentsAtItsMoment(frame)) << "frame " << frame;
    player.stop(false);
    EXPECT_EQ(hand.presented, (std::vector<int> { 20, 21, 22, 23 }));
    for (const auto& [frame, pixels] : hand.shown)
        EXPECT_EQ(pixels, expected.at(static_cast<size_t>(frame))) << "frame " << frame;
}

} // namespace
} // namespace RenderTest
