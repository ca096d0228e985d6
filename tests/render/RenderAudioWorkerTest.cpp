// The audio render worker: frames mixed sample-exactly from their objects with output,
// layer and group gains and filters; scene blocks across frame boundaries; request
// cancellation; recursion refused per walking thread; and no deadlock of a walker that
// waits for scene audio under the shared lock while a writer queues.
#include "render/RenderAudioWorker.h"

#include <gtest/gtest.h>
#include <poll.h>

#include <algorithm>
#include <cerrno>
#include <thread>

#include "edit/EditLock.h"
#include "edit/EditLockProbe.h"
#include "edit/ReadSection.h"
#include "foundation/Exception.h"
#include "media/AudioBlockBuffer.h"
#include "render/AudioAssertions.h"
#include "render/AudioRenderFixture.h"
#include "render/WalkRecursionKeysProbe.h"
#include "support/LogCapture.h"

namespace RenderTest {
namespace {

using Render::RenderTaskType;

// Drives a real audio render worker and compares what it delivers with values computed from a
// known test signal, sample for sample. Tests build their scene through change, request frames or
// scene blocks, and take the results through promises or atomics because the callbacks run on the
// worker's side. Where the order of queued work matters, a gate posted to the walking thread holds
// it until the requests are in place. Waits carry time limits, so a deadlock shows as a failure,
// and queues are flushed before counts that a late delivery could change are read.
class RenderAudioWorkerTest : public AudioRenderFixture { };

// Waits for a scene buffer's event on the descriptor the main loop would register, up to the
// deadline; a set event is then taken through wait(), as a walker takes it, so that its
// samples are read after the worker wrote them.
bool waitUntilSet(const Sync::Event& event, std::chrono::steady_clock::time_point deadline)
{
    for (;;) {
        // Worked out again on each pass, so a poll interrupted by a signal resumes with the time
        // that is left instead of starting the full wait over.
        const auto left
            = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        pollfd watched { event.handle(), POLLIN, 0 };
        // A negative time-out would make poll wait without limit, so a deadline already past is
        // clamped to 0. That still polls once and finds an event which is set.
        const int ready = poll(&watched, 1, static_cast<int>(std::max<int64_t>(0, left.count())));
        if (ready == 1) {
            event.wait();
            return true;
        }
        // errno has a meaning only when poll returned -1, hence the test for 0 first. An
        // interrupted call loops; a time-out or another error ends the wait.
        if (ready == 0 || errno != EINTR)
            return false;
    }
}

// build fills an emptied scene, sources lists the contributions expected in the mix as start
// frame, left gain and right gain, and frames names the frames to render. An empty source list
// stands for silence.
struct MixCase {
    const char* name;
    std::function<void(RenderAudioWorkerTest&)> build;
    std::vector<Source> sources;
    std::vector<int> frames;
};

TEST_F(RenderAudioWorkerTest, FramesAreMixedSampleExactlyWithEveryGain)
{
    // Volume is in percent and scales both sides. A positive balance lowers the left side by that
    // percentage and a negative one the right: volume 50 with balance 40 gives 0.5 * 0.6 = 0.3 on
    // the left and 0.5 on the right.
    const MixCase cases[] = {
        { "one object", [](auto& t) { t.addSignal(0, 0, 100); }, { { 0, 1.0f, 1.0f } }, { 0, 1, 2, 57 } },
        { "object starting later", [](auto& t) { t.addSignal(0, 3, 100); }, { { 3, 1.0f, 1.0f } }, { 3, 5, 99 } },
        { "before the object: silence", [](auto& t) { t.addSignal(0, 3, 100); }, {}, { 2 } },
        { "output volume and balance", [](auto& t) { t.addSignal(0, 0, 10, 50, 40); }, { { 0, 0.3f, 0.5f } }, { 4 } },
        { "balance fully left", [](auto& t) { t.addSignal(0, 0, 10, 100, -100); }, { { 0, 1.0f, 0.0f } }, { 4 } },
        { "layer volume and balance",
            [](auto& t) {
                t.addSignal(0, 0, 10);
                t.change([](Edit::Scene& s) {
                    // Layer gains follow the same rule as output gains: volume 50 with balance -50
                    // leaves 0.5 on the left and 0.25 on the right.
                    s.expandLayer(0).layer->volume = 50;
                    s.expandLayer(0).layer->balance = -50;
                });
            },
            { { 0, 0.5f, 0.25f } }, { 1 } },
        { "output and layer gains multiply",
            [](auto& t) {
                // The output gives 2.0 * 0.4 = 0.8 on the left and 2.0 on the right. The layer's
                // 50 percent halves both, to 0.4 and 1.0.
                t.addSignal(0, 0, 10, 200, 60);
                t.change([](Edit::Scene& s) { s.expandLayer(0).layer->volume = 50; });
            },
            { { 0, 0.4f, 1.0f } }, { 2 } },
        { "two layers add",
            [](auto& t) {
                // The sources differ in start frame as well as in gain, so at frame 3 the two are
                // at different positions of the signal when they are added.
                t.addSignal(0, 0, 10);
                t.addSignal(1, 2, 10, 50);
            },
            { { 0, 1.0f, 1.0f }, { 2, 0.5f, 0.5f } }, { 3 } },
        { "audio group covers its range only",
            [](auto& t) {
                // A range of 1 takes in the one layer after the group's own, so layer 1 is scaled
                // while layer 2 keeps its full gain.
                t.addControl(0, 0, 10, std::make_shared<TestAudioGroup>(1, 0.5f, 0.25f));
                t.addSignal(1, 0, 10);
                t.addSignal(2, 1, 10);
            },
            { { 0, 0.5f, 0.25f }, { 1, 1.0f, 1.0f } }, { 1, 2 } },
        { "nested audio groups multiply",
            [](auto& t) {
                // The range of 0 on the outer group reaches both signals, while the inner group's
                // 1 stops after layer 2. Layer 2 gets 0.5 * 0.5 on the left and 0.5 * 1.0 on the
                // right, and layer 3 only the outer 0.5.
                t.addControl(0, 0, 10, std::make_shared<TestAudioGroup>(0, 0.5f, 0.5f));
                t.addControl(1, 0, 10, std::make_shared<TestAudioGroup>(1, 0.5f, 1.0f));
                t.addSignal(2, 0, 10);
                t.addSignal(3, 0, 10);
            },
            { { 0, 0.25f, 0.5f }, { 0, 0.5f, 0.5f } }, { 0 } },
        { "filter object joins the object below",
            [](auto& t) {
                // The filter sits on the next layer over the same frames and multiplies the signal
                // of layer 0 by 3. It adds no source of its own.
                t.addSignal(0, 0, 10);
                t.addFilterObject(1, 0, 10, std::make_shared<GainFilter>(3.0f));
            },
            { { 0, 3.0f, 3.0f } }, { 6 } },
        { "hidden layer is silent",
            [](auto& t) {
                t.addSignal(0, 0, 10);
                t.change([](Edit::Scene& s) { s.expandLayer(0).layer->hide = 1; });
            },
            {}, { 1 } },
    };
    for (const MixCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from an empty scene; objects or layer settings left by the previous one
        // would add to its mix.
        change([](Edit::Scene& s) { s.clearAll(); });
        c.build(*this);
        for (int frame : c.frames) {
            SCOPED_TRACE(frame);
            expectMix(render(frame), frame, c.sources, timing());
        }
    }
}

TEST_F(RenderAudioWorkerTest, SceneBlocksTileTheFramesAndEndWithZerosPastTheScene)
{
    addSignal(0, 0, 40); // the scene's audio ends with frame 40, at sample start(41)
    const Render::AudioFrameTiming t = timing();
    struct Case {
        int64_t block;
        int64_t signalEnd; // samples of the block that carry the signal
    };
    // Block 0 lies wholly inside the signal. For block 1 the end of the audio, a position in the
    // scene, is turned into one within the block by taking off the 48000 samples before it.
    for (const Case& c : { Case { 0, 48000 }, Case { 1, t.start(41) - 48000 } }) {
        SCOPED_TRACE(c.block);
        const auto block = sceneBlock(c.block);
        ASSERT_TRUE(block);
        ASSERT_EQ(block->samples(), 48000);
        for (int64_t i = 0; i < 48000; ++i) {
            // The signal is a function of the scene's sample position, so sample 0 of block 1 must
            // equal testSignal(48000). A block that started the signal afresh would fail here.
            const float expected = i < c.signalEnd ? testSignal(c.block * 48000 + i) : 0.0f;
            ASSERT_EQ(block->left()[i], expected) << i;
            // The test signal's right channel is the left one times -0.5, which exposes swapped
            // channels. Past the end the product is -0.0f, which compares equal to 0.
            ASSERT_EQ(block->right()[i], -0.5f * expected) << i;
        }
    }
}

TEST_F(RenderAudioWorkerTest, AQueuedMainPreviewRequestIsReplacedByTheNext)
{
    addSignal(0, 0, 10);
    std::promise<void> gate;
    auto opened = gate.get_future().share();
    // Holds the walking thread so that the first request is still queued when the second arrives.
    // The wait is limited, so a failed test cannot leave the thread blocked for good.
    worker->walkingThread().post(0, [opened] { opened.wait_for(timeout); });
    std::atomic<int> first { 0 };
    // Held by shared_ptr and copied into the callback, so a delivery that comes after a failed
    // assertion still finds its promise alive.
    auto second = std::make_shared<std::promise<int>>();
    worker->requestRenderingAudio(RenderTaskType::mainPreview, 0, 1, [&first](int, Media::AudioBuffer&) { ++first; });
    worker->requestRenderingAudio(
        RenderTaskType::mainPreview, 0, 2, [second](int frame, Media::AudioBuffer&) { second->set_value(frame); });
    gate.set_value();
    auto delivered = second->get_future();
    ASSERT_EQ(delivered.wait_for(timeout), std::future_status::ready);
    EXPECT_EQ(delivered.get(), 2);
    // A late delivery of the replaced request would still be counted before the check below, and
    // first is captured by reference, so the queue has to be drained here.
    worker->walkingThread().flush();
    EXPECT_EQ(first.load(), 0);
}

TEST_F(RenderAudioWorkerTest, SceneBlocksAreDroppedOnlyForAnotherScenesPreview)
{
    addSignal(0, 0, 10);
    change([this](Edit::Scene&) { edit->project.getOrCreateScene(1)->audioRate = 48000; });
    // A first request for scene 0 sets the starting point: playing it drops no scene blocks. The
    // preview of scene 1 below then accounts for the single clear.
    render(0, RenderTaskType::scenePlay);
    EXPECT_EQ(sceneEntryClears.load(), 0);
    auto delivered = std::make_shared<std::promise<void>>();
    worker->requestRenderingAudio(
        RenderTaskType::scenePreview, 1, 0, [delivered](int, Media::AudioBuffer&) { delivered->set_value(); });
    ASSERT_EQ(delivered->get_future().wait_for(timeout), std::future_status::ready);
    EXPECT_EQ(sceneEntryClears.load(), 1);
}

TEST_F(RenderAudioWorkerTest, AZeroRateIsRefusedInsteadOfDividing)
{
    // One of the three rates is zero at a time, so each is shown to be refused by itself.
    for (auto [audio, rate, scale] : { std::tuple { 0, 30, 1 }, { 48000, 0, 1 }, { 48000, 30, 0 } }) {
        EXPECT_THROW(Render::AudioFrameTiming(audio, rate, scale), System::Exception);
        change([=](Edit::Scene& s) {
            s.audioRate = audio;
            s.videoRate = rate;
            s.videoScale = scale;
        });
        // Lives until the end of the loop body, so the shared lock is released again before the
        // next pass edits the scene.
        Edit::ReadSection read(*edit);
        // The exception comes out of the call itself, not through the callback, so a caller has to
        // be ready for it here.
        EXPECT_THROW(worker->createSceneAudioBlock(scene(), 0, [](auto) {}), System::Exception);
    }
}

TEST_F(RenderAudioWorkerTest, ASceneUsedAsItsOwnSoundRendersSilenceForTheInnerWalk)
{
    auto object = addSignal(0, 0, 10);
    auto inner = std::make_shared<std::promise<std::shared_ptr<Media::AudioBlockBuffer>>>();
    bool asked = false;
    // Relies on addSignal placing its input as the object's first effect; the cast is unchecked.
    auto& input = static_cast<SignalInput&>(*object->effects.front());
    input.onPreInput = [&](Render::AudioSection& section) {
        // Lets only the first pass through the input ask for a block. A repeated pass would nest
        // another request and set the promise twice, which throws.
        if (std::exchange(asked, true))
            return;
        // Asks for the scene's own audio from inside the walk of that scene. The scene is already
        // entered on this thread, so the inner walk is refused with a warning and the block stays
        // at zero.
        worker->createSceneAudioBlock(*section.scene, 0, [inner](auto block) { inner->set_value(block); });
    };
    TestSupport::LogCapture log;
    const Samples outer = render(0);
    auto future = inner->get_future();
    ASSERT_EQ(future.wait_for(timeout), std::future_status::ready);
    const auto block = future.get();
    EXPECT_TRUE(log.contains("WARN", "recursive scene."));
    EXPECT_TRUE(std::all_of(block->left(), block->left() + block->samples(), [](float v) { return v == 0.0f; }));
    // The refusal concerns the inner walk alone: the outer frame still carries the object's full
    // signal.
    expectMix(outer, 0, { { 0, 1.0f, 1.0f } }, timing());
    EXPECT_EQ(Render::WalkRecursionKeysProbe::count(worker->recursionKeys()), 0u);
}

TEST_F(RenderAudioWorkerTest, AWalkerWaitingForSceneAudioUnderTheSharedLockOutlivesAQueuedWriter)
{
    addSignal(0, 0, 10);
    // The audio walking thread is busy, with a frame request (which takes the read
    // section) queued before the scene buffer the video walker will ask for.
    std::promise<void> gate;
    auto opened = gate.get_future().share();
    // With the thread held here, the frame request queued next is certain to come before the scene
    // buffer that the walker asks for later.
    worker->walkingThread().post(0, [opened] { opened.wait_for(timeout); });
    auto frameDone = std::make_shared<std::promise<void>>();
    worker->requestRenderingAudio(
        RenderTaskType::mainPlay, 0, 0, [frameDone](int, Media::AudioBuffer&) { frameDone->set_value(); });

    Edit::EditLock& lock = edit->editLock();
    std::atomic<bool> bufferSet { false };
    std::promise<void> readerInside;
    std::thread walker([&] {
        Edit::ReadSection read(*edit);
        readerInside.set_value();
        const auto deadline = std::chrono::steady_clock::now() + timeout;
        // Goes on once the writer is queued behind this reader. From then on a lock that made new
        // readers wait for the writer would close a circle: the frame request behind the writer,
        // the writer behind this walker, and the walker behind the audio thread.
        while (Edit::EditLockProbe::writersWaiting(lock) == 0 && std::chrono::steady_clock::now() < deadline)
            std::this_thread::yield();
        auto buffer = worker->requestSceneAudioBuffer(scene(), 0);
        // Opened after the buffer has been requested, so the audio thread meets the frame request
        // and its read section while the writer is still waiting.
        gate.set_value();
        bufferSet = waitUntilSet(*buffer, deadline);
    });
    // The writer must not start before the walker is inside its read section, or it could take the
    // lock and be gone without ever queueing.
    readerInside.get_future().wait();
    std::thread writer([&] {
        // Nothing is edited; the writer exists to be waiting for the lock.
        lock.lock();
        lock.unlock();
    });
    // The walker's waits share one deadline, so it ends even on failure, and its read section then
    // lets the writer through.
    walker.join();
    writer.join();
    EXPECT_TRUE(bufferSet.load());
    EXPECT_EQ(frameDone->get_future().wait_for(timeout), std::future_status::ready);
}

TEST_F(RenderAudioWorkerTest, RequestsCancelsAndEditsInterleavedStayConsistent)
{
    addSignal(0, 0, 200);
    auto group = addControl(1, 0, 200, std::make_shared<TestAudioGroup>(2, 0.5f, 0.5f));
    addSignal(2, 0, 200);
    std::atomic<int> delivered { 0 };
    std::atomic<int> wrongLength { 0 };
    const Render::AudioFrameTiming t = timing();
    // Frame requests from another thread, as the player's tick and scene blocks make them.
    std::atomic<bool> running { true };
    std::thread requester([&] {
        for (int i = 0; running && i < 2000; ++i) {
            // 37 has no common factor with 200, so the frames jump about (0, 37, 74, 111, 148,
            // 185, 22) and cover all 200 before one repeats.
            const int frame = (i * 37) % 200;
            worker->requestRenderingAudio(
                RenderTaskType::mainPlay, 0, frame, [&, frame](int at, Media::AudioBuffer& samples) {
                    // Checks that the samples belong to the frame asked for and have its full
                    // length, whatever edit came in between. Cancelled requests are not counted,
                    // so delivered may stay far below the number of requests.
                    if (at != frame || samples.samples() != t.count(frame))
                        ++wrongLength;
                    ++delivered;
                });
            if (i % 50 == 0) {
                // A walker's scene audio: asked and awaited under the shared lock.
                Edit::ReadSection read(*edit);
                auto buffer = worker->requestSceneAudioBuffer(scene(), frame);
                if (!waitUntilSet(*buffer, std::chrono::steady_clock::now() + timeout)
                    || buffer->samples() != t.count(frame))
                    ++wrongLength;
            }
        }
    });
    // Edits and stops (cancel, flush) from this thread meanwhile.
    for (int i = 0; i < 60; ++i) {
        // Volumes run through 0, 50 and 100. In each ten passes the scene is emptied at the sixth
        // and gets its two signals back at the seventh, so one cancel and flush happens with an
        // empty scene. The group on layer 1 is not put back.
        change([&, i](Edit::Scene& s) {
            s.expandLayer(2).layer->volume = static_cast<float>(i % 3) * 50.0f;
            if (i % 10 == 5)
                s.clearAll();
            else if (i % 10 == 6) {
                addSignalUnlocked(s, 0, 0, 200);
                addSignalUnlocked(s, 2, 0, 200);
            }
        });
        // Cancel drops requests still queued under this task type, and flush then waits for what
        // is already running. The other thread may queue new ones at any moment in between.
        worker->walkingThread().cancel(static_cast<int>(RenderTaskType::mainPlay));
        worker->walkingThread().flush();
    }
    running = false;
    // With the requester ended and no cancel to follow, nothing is left that could replace or drop
    // the final request.
    requester.join();
    // The edits may have cancelled every request so far; one asked after them must still
    // arrive, whole, from the worker the interleaving left behind.
    worker->requestRenderingAudio(RenderTaskType::mainPlay, 0, 0, [&](int at, Media::AudioBuffer& samples) {
        if (at != 0 || samples.samples() != t.count(0))
            ++wrongLength;
        ++delivered;
    });
    // Both queues are drained, the walking thread first, before the counters are read. The
    // callbacks hold references to locals of this test, so none may still be on its way when it
    // returns.
    worker->walkingThread().flush();
    worker->objectWorker().flush();
    EXPECT_EQ(wrongLength.load(), 0);
    EXPECT_GT(delivered.load(), 0);
    (void)group;
}

TEST(WalkRecursionKeys, EachThreadRefusesOnlyItsOwnNestedScene)
{
    Render::WalkRecursionKeys keys;
    TestSupport::LogCapture log;
    EXPECT_TRUE(keys.enter(3));
    EXPECT_FALSE(keys.enter(3));
    EXPECT_TRUE(log.contains("WARN", "recursive scene. index=3 num=1"));
    bool otherThreadEntered = false;
    // Starts at a value that differs from the expected 0, so a thread that did not store its count
    // would be noticed.
    size_t otherThreadCount = 99;
    std::thread other([&] {
        // The same index is entered while this thread still holds it, which would be refused if
        // the keys were shared between threads.
        otherThreadEntered = keys.enter(3);
        keys.clear();
        otherThreadCount = Render::WalkRecursionKeysProbe::count(keys);
    });
    other.join();
    EXPECT_TRUE(otherThreadEntered);
    EXPECT_EQ(otherThreadCount, 0u);
    EXPECT_EQ(
        Render::WalkRecursionKeysProbe::count(keys), 1u); // the other thread's clear left this thread's walk alone
    // One leave is enough although enter was called twice: the refused call added no key, so a
    // caller leaves only after an enter that returned true.
    keys.leave(3);
    EXPECT_EQ(Render::WalkRecursionKeysProbe::count(keys), 0u);
}

} // namespace
} // namespace RenderTest
