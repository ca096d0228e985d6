// The video render worker against edits on the main thread: a frame holds the edit lock
// shared until it is delivered, edits made between frames show in the next one, and
// stills requested in quick succession from two threads leave no race.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <future>
#include <thread>

#include "edit/EditLock.h"
#include "edit/EditService.h"
#include "edit/Object.h"
#include "edit/Scene.h"
#include "edit/UpdateSection.h"
#include "effect/output/BasicOutput.h"
#include "render/RenderHarness.h"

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
    ASSERT_TRUE(waitUntil([&] { return h.edit().editLock().readers() == 1; }));
    std::atomic<int> editedAt { -1 };
    std::thread editor([&] {
        h.change([&](Edit::Scene&) {
            editedAt = step++;
            RenderHarness::set(RenderHarness::outputOf(*object).x, 8);
        });
    });
    ASSERT_TRUE(waitUntil([&] { return h.edit().editLock().writersWaiting() == 1; }));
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

} // namespace
} // namespace RenderTest
