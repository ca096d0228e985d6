// Textures made or drawn on one thread and used on another: each thread has its
// own context in the share group and waits on the writer's fence.
#include "platform/gpu/GpuFixture.h"

#include <thread>

using namespace Platform::Gpu;

namespace {

class GpuConcurrencyTest : public GpuTest::GpuFixture { };

TEST_F(GpuConcurrencyTest, TextureMadeOnOneThreadIsCompleteOnAnother)
{
    auto ps = compile(R"(
Texture2D source : register(t0);
float4 main(float4 pos : SV_Position) : SV_Target { return source.Load(int3(pos.xy, 0)) * 0.5; })",
        ShaderStage::Pixel);
    for (int round = 0; round < 8; ++round) {
        std::shared_ptr<Texture> made;
        std::thread worker([&] {
            // Written by a draw on the worker, so the GPU work is pending when it returns.
            auto texture = Texture::create({64, 64, Format::RGBA16F, true, false});
            const float colour[4] = {1, 0.5f, 0.25f, 1};
            Context::current().clear(texture, colour);
            made = texture;
        });
        worker.join();
        auto& context = Context::current();
        context.setTexture(0, made);
        context.setBlendState(nullptr);
        auto out = target(64, 64);
        drawFullScreen(out, ps);
        context.setTexture(0, nullptr);
        ASSERT_TRUE(GpuTest::imageMatches("threaded_use", out, GpuTest::uniform({0.5f, 0.25f, 0.125f, 0.5f}), 1e-3f));
    }
}

TEST_F(GpuConcurrencyTest, DrawOnOneThreadReadOnAnother)
{
    auto ps = compile("float4 main(float4 p : SV_Position) : SV_Target { return float4(p.x / 32, 0, 0, 1); }",
        ShaderStage::Pixel);
    auto out = target(32, 32);
    Context::current().setBlendState(nullptr);
    drawFullScreen(out, ps);
    ::testing::AssertionResult result = ::testing::AssertionFailure();
    std::thread reader([&] {
        result = GpuTest::imageMatches("threaded_read", out,
            [](uint32_t x, uint32_t) { return GpuTest::Rgba{(x + 0.5f) / 32, 0, 0, 1}; }, 1e-3f);
    });
    reader.join();
    EXPECT_TRUE(result);
}

} // namespace
