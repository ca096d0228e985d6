// Textures made or drawn on one thread and used on another: each thread has its
// own context in the share group and waits on the writer's fence.
#include "platform/gpu/GpuFixture.h"

#include <array>
#include <functional>
#include <string>
#include <thread>
#include <utility>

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
            auto texture = Texture::create({ 64, 64, Format::RGBA16F, true, false });
            const float colour[4] = { 1, 0.5f, 0.25f, 1 };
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
        ASSERT_TRUE(
            TestSupport::imageMatches("threaded_use", out, TestSupport::uniform({ 0.5f, 0.25f, 0.125f, 0.5f }), 1e-3f));
    }
}

TEST_F(GpuConcurrencyTest, DrawOnOneThreadReadOnAnother)
{
    auto ps = compile(
        "float4 main(float4 p : SV_Position) : SV_Target { return float4(p.x / 32, 0, 0, 1); }", ShaderStage::Pixel);
    auto out = target(32, 32);
    Context::current().setBlendState(nullptr);
    drawFullScreen(out, ps);
    ::testing::AssertionResult result = ::testing::AssertionFailure();
    std::thread reader([&] {
        result = TestSupport::imageMatches(
            "threaded_read", out,
            [](uint32_t x, uint32_t) {
                return TestSupport::Rgba { (x + 0.5f) / 32, 0, 0, 1 };
            },
            1e-3f);
    });
    reader.join();
    EXPECT_TRUE(result);
}

// One constant buffer shared by a chain of threads, each with a fresh context: every
// thread writes its own band and colour, draws with them and starts the next thread
// while it is still tearing its context down. Each draw must use its own thread's
// constants, seen afterwards on the main thread and, in the first pass, on the drawing
// thread itself; in the second pass nothing waits for a draw before the next thread
// overwrites the constants. The same with the constants given by value, which go into
// each thread's own context and are shared with no other.
TEST_F(GpuConcurrencyTest, ConstantBufferWrittenByEachNewThread)
{
    auto vs = compile(R"(
cbuffer Object : register(b0) { float4 band; float4 colour; };
float4 main(uint id : SV_VertexID) : SV_Position {
    float2 uv = float2(id & 1, id >> 1);
    return float4(lerp(band.x, band.y, uv.x), 1 - uv.y * 2, 0, 1);
})",
        ShaderStage::Vertex);
    auto ps = compile(R"(
cbuffer Object : register(b0) { float4 band; float4 colour; };
float4 main(float4 pos : SV_Position) : SV_Target { return colour; })",
        ShaderStage::Pixel);
    struct Constants {
        float band[4];
        float colour[4];
    };
    constexpr int rounds = 48;
    constexpr uint32_t width = 32, height = 8;
    auto shared = Buffer::create(BufferKind::Uniform, sizeof(Constants));
    // Round r covers columns [4 * (r % 7), 4 * (r % 7) + 8) with a colour of its own.
    auto firstColumn = [](int round) { return static_cast<uint32_t>(4 * (round % 7)); };
    auto colourOf = [](int round) {
        return TestSupport::Rgba { (round % 5) / 4.0f, (round % 3) / 2.0f, (round % 8) / 8.0f, 1 };
    };
    auto expected = [&](int round) {
        return [&, round](uint32_t x, uint32_t) {
            const uint32_t first = firstColumn(round);
            return x >= first && x < first + 8 ? colourOf(round) : TestSupport::Rgba {};
        };
    };
    for (const auto& [byValue, readOnThread] : { std::pair { false, true }, std::pair { false, false },
             std::pair { true, true }, std::pair { true, false } }) {
        SCOPED_TRACE(byValue ? "by value" : "shared buffer");
        std::array<std::thread, rounds> threads;
        std::array<std::shared_ptr<Texture>, rounds> targets;
        std::array<std::string, rounds> failures;
        std::function<void(int)> run = [&](int round) {
            try {
                auto& context = Context::current();
                const TestSupport::Rgba c = colourOf(round);
                const float left = firstColumn(round) * 2.0f / width - 1;
                const Constants constants { { left, left + 16.0f / width, 0, 0 }, { c.r, c.g, c.b, c.a } };
                if (byValue) {
                    context.setConstants(0, &constants, sizeof constants);
                } else {
                    shared->update(&constants, sizeof constants);
                    context.setConstantBuffer(0, shared);
                }
                targets[round] = Texture::create({ width, height, Format::RGBA16F, true, false });
                const float clear[4] = { 0, 0, 0, 0 };
                context.clear(targets[round], clear);
                context.setBlendState(nullptr);
                context.setRasterizerState(nullptr);
                context.setRenderTarget(targets[round]);
                context.setVertexShader(vs);
                context.setPixelShader(ps);
                context.setInputLayout(nullptr);
                context.setVertexBuffer(nullptr, 0);
                context.setTopology(Topology::TriangleStrip);
                context.draw(4);
                if (readOnThread) {
                    const auto own
                        = TestSupport::imageMatches("constants_thread", targets[round], expected(round), 1e-3f);
                    if (!own)
                        failures[round] = std::string("on its thread: ") + own.message();
                }
            } catch (const std::exception& e) {
                failures[round] = e.what();
            }
            if (round + 1 < rounds)
                threads[round + 1] = std::thread(run, round + 1);
        };
        threads[0] = std::thread(run, 0);
        // Thread r starts thread r + 1 before it ends, so joining in order sees every one.
        for (int round = 0; round < rounds; ++round) {
            threads[round].join();
            EXPECT_EQ(failures[round], "") << "round " << round << (readOnThread ? ", read on its thread" : "");
        }
        for (int round = 0; round < rounds; ++round) {
            if (targets[round]) {
                EXPECT_TRUE(TestSupport::imageMatches("constants_main", targets[round], expected(round), 1e-3f))
                    << "round " << round << (readOnThread ? ", read on its thread" : "");
            }
        }
    }
}

} // namespace
