// The numbered blend, sampler and rasterizer states, each checked by drawing.
#include "media/MediaGpuFixture.h"

#include "media/ConstantBuffer.h"
#include "media/GpuFormat.h"
#include "media/PixelShader.h"
#include "media/ShaderCompile.h"
#include "media/StateListProbe.h"
#include "media/VertexShader.h"
#include "platform/gpu/BlendState.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <thread>
#include <vector>

using namespace Media;
using TestSupport::Rgba;

namespace {

// Adds nothing of its own: the tests take the service, the image helper and the shared state lists
// from the base fixture.
class StateListTest : public MediaTest::MediaGpuFixture { };

// Weights alpha by the same factors as colour and doesn't clamp, so an entry whose alpha follows
// another rule overwrites r.a afterwards. Entry 18 adds both sides in full and so expects an alpha
// of 0.6 + 0.8 = 1.4.
Rgba mix(Rgba a, float fa, Rgba b, float fb)
{
    return { a.r * fa + b.r * fb, a.g * fa + b.g * fb, a.b * fa + b.b * fb, a.a * fa + b.a * fb };
}

// s = shader output, d = target, s1.a = second output's alpha, f = blend factor.
TEST_F(StateListTest, EveryBlendEntryFollowsItsEquation)
{
    // The shader text below repeats s and s1a as literals, so a change here has to be made there
    // too. f reaches the draw through the factor array.
    const Rgba s { 0.3f, 0.2f, 0.1f, 0.6f }, d { 0.2f, 0.4f, 0.5f, 0.8f };
    const float s1a = 0.25f, f = 0.25f;
    using Equation = std::function<Rgba()>;
    // The position in this array is the entry number, so the order must follow the list's. If
    // count grows without a new equation, the last slots hold empty functions, and calling one
    // throws std::bad_function_call. For entry 0 the red is 0.3 + 0.2 * (1 - 0.6) = 0.38.
    const Equation expected[Shader::BlendStateList::count] = {
        [&] { return mix(s, 1, d, 1 - s.a); },
        [&] { return mix(s, 1 - d.a, d, 1); },
        [&] {
            Rgba r = mix(s, s.a, d, 1 - s.a);
            // Colour is weighted by s.a but alpha is not: it comes to 0.6 + 0.8 * 0.4 = 0.92,
            // where mix alone would give 0.6 * 0.6 + 0.8 * 0.4 = 0.68.
            r.a = s.a + d.a * (1 - s.a);
            return r;
        },
        [&] {
            Rgba r = mix(s, d.a, d, 1 - s.a);
            // The target keeps its alpha here, whatever the shader wrote.
            r.a = d.a;
            return r;
        },
        [&] { return s; },
        [&] { return mix(s, 1 - s1a, d, s1a); },
        [&] { return mix(s, s1a, d, 1 - s1a); },
        [&] { return mix(s, 1 - s1a, d, 0); },
        [&] { return mix(s, 0, d, s.a); },
        [&] { return mix(s, 0, d, 1 - s.a); },
        [&] {
            Rgba r = mix(s, 0, d, s.a);
            r.a = s.a;
            return r;
        },
        [&] {
            return Rgba { d.r * s.r, d.g * s.g, d.b * s.b, d.a };
        },
        [&] {
            Rgba r = mix(s, 1, d, 1);
            // Colours add up in full while alpha accumulates as coverage, giving 0.92 instead of
            // the 1.4 that mix leaves in r.a.
            r.a = s.a + d.a * (1 - s.a);
            return r;
        },
        [&] {
            Rgba r = mix(s, 1, d, 1);
            r.a = s.a * (1 - d.a) + d.a;
            return r;
        },
        [&] {
            Rgba r = mix(s, f, d, 1);
            // The blend factor scales the shader's alpha as well as its colour: 0.6 * 0.25 + 0.8 *
            // 0.4 = 0.47.
            r.a = s.a * f + d.a * (1 - s.a);
            return r;
        },
        [&] { return mix(s, d.a, d, 0); },
        [&] {
            return Rgba { std::max(s.r, d.r), std::max(s.g, d.g), std::max(s.b, d.b), std::max(s.a, d.a) };
        },
        [&] {
            Rgba r = mix(s, 0, d, s.a);
            r.a = d.a;
            return r;
        },
        [&] { return mix(s, 1, d, 1); },
        [&] {
            Rgba r = mix(s, d.a, d, 1);
            r.a = d.a;
            return r;
        },
        [&] { return mix(s, f, d, 1 - f); },
        [&] { return mix(s, 1 - f, d, f); },
    };
    PixelShader shader;
    // Both outputs feed the blend of the single target: SV_Target1 is the second source, and its
    // alpha is what the s1a equations read.
    shader.compileFromMemory("blend.hlsl", R"(
struct Out { float4 colour : SV_Target0; float4 second : SV_Target1; };
Out main(float4 p : SV_Position) {
    Out o;
    o.colour = float4(0.3, 0.2, 0.1, 0.6);
    o.second = float4(0, 0, 0, 0.25);
    return o;
})",
        "main");
    const float factor[4] = { f, f, f, f };
    for (int entry = 0; entry < Shader::BlendStateList::count; ++entry) {
        SCOPED_TRACE(entry);
        // Each entry needs a fresh target filled with d, because the draw overwrites the d that
        // the equation reads.
        auto target = image(4, 4, d);
        // These are the three entries whose equations contain f; the others are drawn with a null
        // factor. Keep the numbers in step with the array above.
        const bool usesFactor = entry == 14 || entry == 20 || entry == 21;
        shader.drawTextures(target, {}, nullptr, blendList().get(entry), usesFactor ? factor : nullptr);
        const Rgba e = expected[entry]();
        EXPECT_TRUE(
            TestSupport::imageMatches("blend_" + std::to_string(entry), target, TestSupport::uniform(e), 2e-3f));
    }
}

// Samples a uniform texture outside it along u only, along v only, and inside.
TEST_F(StateListTest, EverySamplerEntryAddressesOutsideTheTexture)
{
    // The three colours differ from one another, so a result shows whether a sample came from the
    // texture, a clear border or a white border.
    const Rgba c { 0.2f, 0.4f, 0.6f, 0.8f }, clear { 0, 0, 0, 0 }, white { 1, 1, 1, 1 };
    // Indexed by entry number. The source has one colour, so any mode that maps the coordinate
    // back into the texture gives c; entry 4 does that along u but shows a clear border along v.
    struct Case {
        Rgba outsideU, outsideV;
    } cases[Shader::SamplerStateList::count] = { { clear, clear }, { c, c }, { c, c }, { c, c }, { c, clear },
        { clear, clear }, { c, c }, { white, white } };
    PixelShader shader;
    // Pixel centres lie at x = 0.5, 1.5 and 2.5, so each of the three pixels takes one branch. At
    // -1.5 the sample is three texels outside the two-texel source, too far for linear filtering
    // to mix in its edge. SampleLevel names the mip level, so the jumps in uv between pixels don't
    // matter.
    shader.compileFromMemory("sample.hlsl", R"(
Texture2D source : register(t0);
SamplerState smp : register(s0);
float4 main(float4 p : SV_Position) : SV_Target {
    float2 uv = p.x < 1 ? float2(-1.5, 0.5) : p.x < 2 ? float2(0.5, -1.5) : float2(0.5, 0.5);
    return source.SampleLevel(smp, uv, 0);
})",
        "main");
    auto source = image(2, 2, c);
    for (int entry = 0; entry < Shader::SamplerStateList::count; ++entry) {
        SCOPED_TRACE(entry);
        service().bindPixelSampler0(samplerList().get(entry));
        auto target = image(3, 1, {});
        shader.drawTextures(target, { source }, nullptr);
        EXPECT_TRUE(TestSupport::imageMatches(
            "sampler_" + std::to_string(entry), target,
            [&](uint32_t x, uint32_t) { return x == 0 ? cases[entry].outsideU
                                            : x == 1  ? cases[entry].outsideV
                                                      : c; },
            2e-3f));
    }
}

TEST_F(StateListTest, EntriesAreMadeOnFirstUseAndKept)
{
    // New lists rather than the fixture's, whose entries may already have been made by other
    // draws.
    Shader::BlendStateList blends;
    Shader::SamplerStateList samplers;
    Shader::RasterizerStateList rasterizers;
    EXPECT_FALSE(Shader::StateListProbe::isCreated(blends, 20));
    EXPECT_FALSE(Shader::StateListProbe::isCreated(samplers, 7));
    EXPECT_FALSE(Shader::StateListProbe::isCreated(rasterizers, 1));
    const auto* blend = blends.get(20);
    const auto* sampler = samplers.get(7).get();
    const auto* rasterizer = rasterizers.get(1);
    EXPECT_TRUE(Shader::StateListProbe::isCreated(blends, 20));
    // Asking for entry 20 must not make its neighbours.
    EXPECT_FALSE(Shader::StateListProbe::isCreated(blends, 19));
    EXPECT_EQ(blends.get(20), blend);
    EXPECT_EQ(samplers.get(7).get(), sampler);
    EXPECT_EQ(rasterizers.get(1), rasterizer);
}

// Render workers draw their first frames at once: threads that ask a fresh list for the
// same entry at the same moment all get the one entry the list keeps.
TEST_F(StateListTest, EntriesAskedForAtOnceAreMadeOnce)
{
    Shader::BlendStateList blends;
    Shader::SamplerStateList samplers;
    Shader::RasterizerStateList rasterizers;
    constexpr int threads = 8;
    // Three slots per thread, sized up front: thread t writes t * 3 to t * 3 + 2 and no others, so
    // the writes need no lock.
    std::vector<const void*> seen(threads * 3);
    std::atomic<int> waiting { threads };
    std::vector<std::thread> askers;
    for (int t = 0; t < threads; ++t)
        askers.emplace_back([&, t] {
            // Each thread draws on a context of its own, as a render worker does.
            Media::gpuCall("StateListTest", [&] { service().context(); });
            // A starting gate: each thread counts itself down, then yields until the count reaches
            // zero. The context is made before this point, so its cost doesn't spread out the
            // requests that follow.
            for (--waiting; waiting > 0;)
                std::this_thread::yield();
            const auto sampler = samplers.get(1);
            seen[size_t(t) * 3] = sampler.get();
            seen[size_t(t) * 3 + 1] = blends.get(2);
            seen[size_t(t) * 3 + 2] = rasterizers.get(1);
        });
    // Joining makes every write to seen visible here before the comparisons read it.
    for (std::thread& asker : askers)
        asker.join();
    for (int t = 0; t < threads; ++t) {
        // A thread handed a duplicate that the list didn't keep would hold a different address
        // from the one returned now.
        EXPECT_EQ(seen[size_t(t) * 3], samplers.get(1).get()) << "thread " << t;
        EXPECT_EQ(seen[size_t(t) * 3 + 1], blends.get(2)) << "thread " << t;
        EXPECT_EQ(seen[size_t(t) * 3 + 2], rasterizers.get(1)) << "thread " << t;
    }
}

// Triangles clockwise and counter-clockwise on screen under each rasterizer entry.
TEST_F(StateListTest, RasterizerEntriesCullAndFill)
{
    VertexShader program;
    const auto vs = ShaderCompile::compileFromMemory("tri.hlsl", R"(
struct Out { float4 p : SV_Position; float4 c : COLOR0; };
Out main(float4 p : POSITION, float4 c : COLOR0) { Out o; o.p = p; o.c = c; return o; })",
        "main", "vs_5_0");
    program.loadFromMemory(vs.data(), vs.size());
    PixelShader shader;
    shader.compileFromMemory(
        "tri.hlsl", "float4 main(float4 p : SV_Position, float4 c : COLOR0) : SV_Target { return c; }", "main");
    // Top-left, top-right, bottom-left corners of the target, then the reverse order.
    const float clockwise[21] = { -1, 1, 0, 1, 1, 1, 1, 1, 1, 0, 1, 1, 1, 1, -1, -1, 0, 1, 1, 1, 1 };
    // The same corners with the first and last swapped, which reverses the winding but covers the
    // same area. A vertex is 7 floats, three for position and four for colour, hence the 28-byte
    // copies and the offsets 7 and 14.
    float counter[21];
    std::memcpy(counter, clockwise + 14, 28);
    std::memcpy(counter + 7, clockwise + 7, 28);
    std::memcpy(counter + 14, clockwise, 28);
    // Entry 0 draws both windings filled, entry 1 drops the counter-clockwise one, and entry 2
    // draws both as outlines.
    struct Case {
        int entry;
        bool clockwiseDrawn, counterDrawn, interiorFilled;
    } cases[] = { { 0, true, true, true }, { 1, true, false, true }, { 2, true, true, false } };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.entry);
        for (int winding = 0; winding < 2; ++winding) {
            auto target = image(16, 16, {});
            service().bindRenderTarget(target);
            service().bindRasterizerState(rasterizerList().get(c.entry));
            // Entry 4 writes the shader output unchanged, so the alpha read back is exactly the
            // vertex alpha of 1.
            service().bindBlendState(blendList().get(4));
            program.bind();
            shader.bind();
            service().drawTriangle(winding == 0 ? clockwise : counter);
            // Takes the target off the output before its pixels are read back.
            service().context().setRenderTargets(nullptr, 0);
            const auto pixels = TestSupport::readPixels(target);
            const bool drawn = winding == 0 ? c.clockwiseDrawn : c.counterDrawn;
            EXPECT_EQ(pixels[0].a, drawn ? 1.0f : 0.0f) << "corner, winding " << winding;
            // Rows are 16 pixels wide, so this is pixel (4, 4): inside the triangle, yet away from
            // the top, left and diagonal edges. An outline leaves it at 0, while pixel 0 lies on
            // the corner and is covered either way.
            EXPECT_EQ(pixels[4 * 16 + 4].a, drawn && c.interiorFilled ? 1.0f : 0.0f) << "interior, winding " << winding;
        }
    }
}

} // namespace
