// Rendering keeps frames on the GPU: nothing is read back to the CPU unless a
// picture is asked for.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "edit/Object.h"
#include "edit/Scene.h"
#include "effect/output/BasicOutput.h"
#include "platform/gpu/Context.h"
#include "platform/gpu/ContextProbe.h"
#include "render/RenderHarness.h"

namespace RenderTest {
namespace {

using Render::RenderTaskType;
using RenderReadbackTest = RenderGpuTest;

TEST_F(RenderReadbackTest, FramesRenderWithoutReadingBackUntilAPictureIsAsked)
{
    auto& h = harness(64, 48);
    h.addImage(0, 0, 100, h.solidImage("back", 64, 48, 0, 0, 255));
    auto above = h.addImage(1, 0, 100, h.solidImage("above", 16, 16, 255, 0, 0, 128));
    h.change([&](Edit::Scene&) { RenderHarness::outputOf(*above).blendMode.value = 1; });
    // One frame first, so start-up work (shader builds, uploads) is done.
    ASSERT_FALSE(h.render(0).pixels.empty());

    const uint64_t before = Platform::Gpu::ContextProbe::readbackCount();
    std::atomic<int> delivered { 0 };
    for (int frame = 1; frame <= 5; ++frame)
        h.worker().requestRenderingFrame(
            RenderTaskType::scenePreview, 0, frame, [&](int, Media::RenderBuffer& buffer, Anchor::AnchorSink*) {
                EXPECT_TRUE(buffer.getTexture());
                ++delivered;
            });
    const auto end = std::chrono::steady_clock::now() + RenderHarness::timeout;
    while (delivered.load() == 0 && std::chrono::steady_clock::now() < end)
        std::this_thread::yield();
    ASSERT_GT(delivered.load(), 0);
    EXPECT_EQ(Platform::Gpu::ContextProbe::readbackCount(), before);

    // Asking for the picture is what reads it back.
    ASSERT_FALSE(h.render(6).pixels.empty());
    EXPECT_GT(Platform::Gpu::ContextProbe::readbackCount(), before);
}

} // namespace
} // namespace RenderTest
