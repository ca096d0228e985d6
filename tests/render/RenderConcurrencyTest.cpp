// The video render worker against edits on the main thread: a frame holds the edit lock
// shared until it is delivered, edits made between frames show in the next one, stills
// requested in quick succession from two threads leave no race, and neither does a focus
// moved (without the lock) while a frame is drawn.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <future>
#include <memory>
#include <thread>

#include "edit/EditLock.h"
#include "edit/EditLockProbe.h"
#include "edit/EditService.h"
#include "edit/EffectManager.h"
#include "edit/Object.h"
#include "edit/Scene.h"
#include "edit/UpdateSection.h"
#include "effect/output/BasicOutput.h"
#include "render/RenderHarness.h"
#include "render/TestEffects.h"

namespace RenderTest {
namespace {

using Render::RenderTaskType;

using RenderConcurrencyTest = RenderGpuTest;

// Waits until the condition holds; false after the time-out.
bool waitUntil(const std::function<bool()>& condition)
{
    const auto end = std::chrono::steady_clock::now() + RenderHarness::timeout;
    while (!condition()) {
        if (std::chrono::steady_clock::now() > end)
            return false;
        std::this_thread::yield();
    }
    return true;
}

TEST_F(RenderConcurrencyTest, AnEditWaitsForTheFrameInFlightAndShowsInTheNext)
{
    auto& h = harness(32, 32);
    Gate decode;
    h.media().decodeGate = &decode;
    auto object = h.addImage(0, 0, 10, h.solidImage("red", 8, 8, 255, 0, 0));
    std::atomic<int> step { 0 };
    std::atomic<int> deliveredAt { -1 };
    std::promise<void> delivered;
    h.worker().requestRenderingFrame(
        RenderTaskType::mainPreview, 0, 0, [&](int, Media::RenderBuffer&, Anchor::AnchorSink*) {
            deliveredAt = step++;
            delivered.set_value();
        });
    // The walk holds the lock shared while the object waits for its picture.
    ASSERT_TRUE(waitUntil([&] { return Edit::EditLockProbe::readers(h.edit().editLock()) == 1; }));
    std::atomic<int> editedAt { -1 };
    std::thread editor([&] {
        h.change([&](Edit::Scene&) {
            editedAt = step++;
            RenderHarness::set(RenderHarness::outputOf(*object).x, 8);
        });
    });
    ASSERT_TRUE(waitUntil([&] { return Edit::EditLockProbe::writersWaiting(h.edit().editLock()) == 1; }));
    decode.open();
    ASSERT_EQ(delivered.get_future().wait_for(RenderHarness::timeout), std::future_status::ready);
    editor.join();
    EXPECT_EQ(deliveredAt.load(), 0);
    EXPECT_EQ(editedAt.load(), 1);

    const Frame after = h.render(0);
    EXPECT_TRUE(TestSupport::imageMatches(
        "edited", after,
        [](uint32_t x, uint32_t y) {
            return x >= 20 && x < 28 && y >= 12 && y < 20 ? Rgba { 1, 0, 0, 1 } : Rgba {};
        },
        RenderHarness::frameTolerance));
}

TEST_F(RenderConcurrencyTest, StillsRequestedInQuickSuccessionWhileTheMainThreadEdits)
{
    auto& h = harness(32, 32);
    auto object = h.addImage(0, 0, 100, h.solidImage("red", 4, 4, 255, 0, 0));
    std::atomic<int> delivered { 0 };
    std::atomic<bool> stop { false };
    // A second pane asks for its stills from another thread all along.
    std::thread pane([&] {
        for (int i = 0; !stop && i < 200; ++i)
            h.worker().requestRenderingFrame(RenderTaskType::scenePreview, 0, i % 100,
                [&](int, Media::RenderBuffer&, Anchor::AnchorSink*) { ++delivered; });
    });
    for (int i = 0; i < 40; ++i) {
        h.change([&](Edit::Scene&) { RenderHarness::set(RenderHarness::outputOf(*object).x, i % 8); });
        h.worker().requestRenderingFrame(
            RenderTaskType::mainPreview, 0, i, [&](int, Media::RenderBuffer&, Anchor::AnchorSink*) { ++delivered; });
    }
    stop = true;
    pane.join();
    // Nothing replaces the last still asked for above, so it arrives; wait for it before
    // the next request could replace it while still queued.
    ASSERT_TRUE(waitUntil([&] { return delivered.load() > 0; }));
    // The last still of the main preview is never replaced, so it is delivered.
    h.change([&](Edit::Scene&) { RenderHarness::set(RenderHarness::outputOf(*object).x, -10); });
    const Frame last = h.render(50, RenderTaskType::mainPreview);
    EXPECT_TRUE(TestSupport::imageMatches(
        "last-still", last,
        [](uint32_t x, uint32_t y) {
            return x >= 4 && x < 8 && y >= 14 && y < 18 ? Rgba { 1, 0, 0, 1 } : Rgba {};
        },
        RenderHarness::frameTolerance));
    EXPECT_GT(delivered.load(), 0);
}

TEST_F(RenderConcurrencyTest, TheFocusMovedWhileAFrameIsDrawnIsSeenByTheNextFrame)
{
    auto& h = harness(16, 16);
    auto input = std::make_shared<RecordingInput>(std::make_shared<DrawLog>());
    std::atomic<int> seen { -1 };
    input->onPreInput = [&](Render::RenderSection& s) { seen = s.focusObject; };
    std::shared_ptr<Edit::Object> drawn;
    h.change([&](Edit::Scene& s) {
        drawn = s.addObject(0, 0, 10);
        drawn->effects = { input, std::make_shared<Effect::VideoOutput>() };
        for (auto& effect : drawn->effects)
            Edit::EffectManager::resizeItemValues(*effect, drawn->sectionCount());
    });
    // Two objects the frames below do not draw: a move between them shares nothing with
    // the worker but the focus itself, so an unguarded focus shows as a race.
    auto a = h.addImage(1, 20, 30, h.solidImage("red", 4, 4, 255, 0, 0));
    auto b = h.addImage(1, 31, 40, h.solidImage("red", 4, 4, 255, 0, 0));
    const auto draw = [&](int frame) {
        auto delivered = std::make_shared<std::promise<void>>();
        h.worker().requestRenderingFrame(RenderTaskType::mainPreview, 0, frame,
            [delivered](int, Media::RenderBuffer&, Anchor::AnchorSink*) { delivered->set_value(); });
        return delivered->get_future();
    };
    // A click on the timeline moves the focus while the worker draws: the edit service
    // takes no lock for it, so the frame in flight may see either focus; the next one
    // sees the new focus.
    int frame = 0;
    for (const auto* focus : { &drawn, &a, &b, &drawn }) {
        SCOPED_TRACE(frame);
        auto inFlight = draw(frame++);
        h.edit().setFocusObject(*focus);
        ASSERT_EQ(inFlight.wait_for(RenderHarness::timeout), std::future_status::ready);
        auto next = draw(frame++);
        ASSERT_EQ(next.wait_for(RenderHarness::timeout), std::future_status::ready);
        EXPECT_EQ(seen.load(), focus == &drawn ? 1 : 0);
    }
}

} // namespace
} // namespace RenderTest
