// Pixel and compute shader wrappers: draw chosen from the signature, run-time
// compiles with their errors, constant buffers.
#include "media/MediaGpuFixture.h"

#include "media/ComputeShader.h"
#include "media/ConstantBuffer.h"
#include "media/CpuAccessBuffer.h"
#include "media/PixelShader.h"
#include "media/RenderBuffer.h"
#include "media/ResourceBuffer.h"
#include "platform/gpu/Buffer.h"
#include "platform/gpu/ContextProbe.h"
#include "support/TempFolder.h"

#include <cstring>
#include <filesystem>

using namespace Media;
using TestSupport::Rgba;

namespace {

// Compiles small HLSL programs at run time, draws or dispatches them into small images, and
// compares the pixels with values worked out on the CPU. Compile errors are checked as text:
// compileFailure() turns the thrown exception into a string. The drawing tests first fill their
// targets with a known colour, so a draw that does nothing can be told from one that writes. The
// remaining tests check buffer sizes, the bindings left after a copy operation, and the row layout
// seen when a texture is read by the CPU.
class PixelShaderTest : public MediaTest::MediaGpuFixture { };

// Returns the text of the exception, or an empty string when the compile succeeds. Callers
// therefore compare with "" to ask for success or for a failure of whatever kind.
std::string compileFailure(const char* name, const std::string& source)
{
    try {
        PixelShader shader;
        shader.compileFromMemory(name, source.c_str(), "main");
    } catch (const std::exception& e) {
        return e.what();
    }
    return "";
}

TEST_F(PixelShaderTest, SignatureChoosesTheFullScreenDraw)
{
    // The starting content of each target: a case that expects this colour back proves that the
    // draw left the image alone.
    const Rgba grey { 0.5f, 0.5f, 0.5f, 1 };
    struct Case {
        const char* name;
        const char* source;
        std::function<Rgba(uint32_t, uint32_t)> expected;
    } cases[] = {
        { "position", "float4 main(float4 p : SV_Position) : SV_Target { return float4(p.x / 8, p.y / 4, 0, 1); }",
            [](uint32_t x, uint32_t y) {
                // SV_Position holds the pixel centre, not its corner: x = 3 gives 3.5 / 8 =
                // 0.4375.
                return Rgba { (x + 0.5f) / 8, (y + 0.5f) / 4, 0, 1 };
            } },
        { "textured",
            "float4 main(float4 p : SV_Position, float2 uv : TEXCOORD0) : SV_Target { return float4(uv, 0, 1); }",
            [](uint32_t x, uint32_t y) {
                // The texture coordinate runs from 0 to 1 across the target, so at pixel centres
                // it equals the position case: x = 3 again gives 0.4375.
                return Rgba { (x + 0.5f) / 8, (y + 0.5f) / 4, 0, 1 };
            } },
        // HLSL semantics ignore case, so the capital spelling is the same signature.
        { "capitals", "float4 main(float4 p : SV_POSITION) : SV_Target { return float4(1, 0, 0, 1); }",
            TestSupport::uniform({ 1, 0, 0, 1 }) },
        // Unread inputs are dropped by the compiler: these keep their meaning.
        { "unread position", "float4 main(float4 p : SV_Position) : SV_Target { return float4(0, 1, 0, 1); }",
            TestSupport::uniform({ 0, 1, 0, 1 }) },
        { "unread position, textured",
            "float4 main(float4 p : SV_Position, float2 uv : TEXCOORD0) : SV_Target { return float4(uv, 1, 1); }",
            [](uint32_t x, uint32_t y) {
                return Rgba { (x + 0.5f) / 8, (y + 0.5f) / 4, 1, 1 };
            } },
        { "position not first draws nothing",
            "float4 main(float2 uv : TEXCOORD0, float4 p : SV_Position) : SV_Target { return float4(uv, p.x, 1); }",
            TestSupport::uniform(grey) },
        { "colour input draws nothing",
            "float4 main(float4 p : SV_Position, float4 c : COLOR0) : SV_Target { return c; }",
            TestSupport::uniform(grey) },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        PixelShader shader;
        shader.compileFromMemory("signature.hlsl", c.source, "main");
        // The size must stay 8 by 4, because the shader sources and the expected values divide by
        // these numbers. A new image for each case keeps one case's pixels out of the next.
        auto target = image(8, 4, grey);
        // No sources and no constants are passed, so the cases differ only in their shader.
        shader.drawTextures(target, {}, nullptr);
        EXPECT_TRUE(TestSupport::imageMatches(std::string("signature_") + c.name, target, c.expected, 2e-3f));
    }
}

TEST_F(PixelShaderTest, CompileFailuresCarryTheCompilersText)
{
    const std::string syntax
        = compileFailure("bad.hlsl", "float4 main(float4 p : SV_Position) : SV_Target { return p +; }");
    EXPECT_NE(syntax.find("D3DCompile() failed"), std::string::npos) << syntax;
    EXPECT_NE(syntax.find("bad.hlsl"), std::string::npos) << syntax;
    // The full qualified name of the throwing function is matched, so renaming or moving that
    // function breaks this check.
    EXPECT_NE(syntax.find("Media::ShaderCompile::compileFromMemory"), std::string::npos) << syntax;

    // [unroll] belongs to loops and is put on an if here. The test expects this to fail the
    // compile too, with the reason in the message.
    const std::string warning = compileFailure(
        "warn.hlsl", "float4 main(float4 p : SV_Position) : SV_Target { [unroll] if (p.x > 1) return p; return 0; }");
    EXPECT_NE(warning.find("D3DCompile() failed"), std::string::npos) << warning;
    EXPECT_NE(warning.find("attribute does not apply"), std::string::npos) << warning;
}

TEST_F(PixelShaderTest, ScriptShaderIncludesStayInsideTheScriptFolder)
{
    TestSupport::TempFolder root;
    std::filesystem::create_directories(root.file("script"));
    // Both include files define the same tint(), so the body compiles with either one and only the
    // lookup of the file decides the result.
    root.write("script/part.hlsli", "float4 tint() { return float4(0, 0, 1, 1); }\n");
    root.write("outside.hlsli", "float4 tint() { return float4(0, 1, 0, 1); }\n");
    // The leading newline ends the #include line that each call puts in front.
    const std::string body = "\nfloat4 main(float4 p : SV_Position) : SV_Target { return tint(); }\n";
    // This file is not written to disk: the source comes from memory, and the path only tells
    // which folder includes may come from.
    const std::string script = root.file("script/effect.hlsl");
    EXPECT_EQ(compileFailure(script.c_str(), "#include \"part.hlsli\"" + body), "");
    // Leaving the folder is tried twice, by a relative path with .. and then by a full path; the
    // file exists in both cases, so a missing file is not the cause.
    EXPECT_NE(compileFailure(script.c_str(), "#include \"../outside.hlsli\"" + body), "");
    EXPECT_NE(compileFailure(script.c_str(), "#include \"" + root.file("outside.hlsli") + "\"" + body), "");
    EXPECT_NE(compileFailure("effect.hlsl", "#include \"part.hlsli\"" + body), ""); // no folder: no includes
}

TEST_F(PixelShaderTest, ScriptComputeShaderWritesThroughItsRegisters)
{
    ComputeShader shader;
    shader.compileFromMemory("fill.hlsl", R"(
RWTexture2D<float4> dst : register(u0);
cbuffer Constants : register(b0) { float4 color; };
[numthreads(8, 8, 1)]
void main(uint3 id : SV_DispatchThreadID) { dst[id.xy] = color * (id.x + 1); })",
        "main");
    // 16 bytes hold exactly the one float4 of the cbuffer.
    ConstantBuffer constants(16);
    const float colour[4] = { 0.125f, 0.0625f, 0, 0.125f };
    std::memcpy(constants.data.data(), colour, sizeof colour);
    // Slot 0 matches register(b0), and the data must be filled in before this call. The target
    // below goes to slot 0 for register(u0) in the same way.
    constants.upload(0);
    auto target = image(8, 8, {});
    service().bindComputeUnorderedAccess(0, target);
    // One group of 8 by 8 threads covers the 8 by 8 target exactly, one thread per pixel.
    shader.dispatch(1, 1, 1);
    EXPECT_TRUE(TestSupport::imageMatches(
        "script_compute", target,
        [](uint32_t x, uint32_t) {
            // The factor rises with x: the last column, x = 7, gets red 0.125 * 8 = 1 and green
            // 0.0625 * 8 = 0.5.
            return Rgba { 0.125f * (x + 1), 0.0625f * (x + 1), 0, 0.125f * (x + 1) };
        },
        2e-3f));
}

TEST_F(PixelShaderTest, ConstantBufferWithoutDataHasItsSize)
{
    ConstantBufferCommon buffer;
    // 160 is a multiple of 16, the step Direct3D requires for constant buffer sizes, so no
    // rounding can alter the expected size.
    buffer.create(nullptr, 160);
    ASSERT_TRUE(buffer.buffer);
    EXPECT_EQ(buffer.buffer->size(), 160u);
}

} // namespace

namespace {

// The named draw operations bind what they name, draw, and leave nothing bound.
TEST_F(PixelShaderTest, DrawOperationsLeaveNoTargetOrSourceBound)
{
    // The source is premultiplied with alpha 0.5; the destination is opaque.
    const Rgba s { 0.2f, 0.1f, 0.4f, 0.5f }, d { 0.4f, 0.4f, 0.4f, 1 };
    Media::ResourceBuffer source(4, 4);
    Media::ResourceBuffer target(4, 4);
    Media::RenderBuffer frame;
    frame.createTexture2D(4, 4);
    const float sc[4] = { s.r, s.g, s.b, s.a }, dc[4] = { d.r, d.g, d.b, d.a };
    auto& context = service().context();
    context.clear(source.getTexture(), sc);
    // Source over destination: the destination is weighted by 1 - 0.5, so red is 0.2 + 0.4 * 0.5 =
    // 0.4 and alpha is 0.5 + 0.5 = 1. The plain draw expects s instead, since it replaces without
    // blending.
    const Rgba over { s.r + d.r * 0.5f, s.g + d.g * 0.5f, s.b + d.b * 0.5f, 1 };
    struct Case {
        const char* name;
        std::function<void()> draw;
        std::shared_ptr<Platform::Gpu::Texture> target;
        Rgba expected;
    } cases[] = {
        { "drawResource", [&] { set().copy.drawResource(target, source, blendList().get(0)); }, target.getTexture(),
            over },
        { "drawToRenderBufferPlain", [&] { set().copy.drawToRenderBufferPlain(frame, source); }, frame.getTexture(),
            s },
        { "drawResource2", [&] { set().copy.drawResource2(target, source, source, blendList().get(0)); },
            target.getTexture(), over },
        { "drawViewToRenderBuffer",
            [&] { set().copy.drawViewToRenderBuffer(frame, source.getTexture(), blendList().get(0)); },
            frame.getTexture(), over },
        { "drawRenderBuffer", [&] { set().copy.drawRenderBuffer(target, frame); }, target.getTexture(), d },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Both images are reset on each pass, because the case before has drawn into one of them.
        context.clear(target.getTexture(), dc);
        context.clear(frame.getTexture(), dc);
        c.draw();
        // Direct3D does not let a texture be a render target and a shader input at once, so a
        // binding left behind could disturb the next operation that uses the same image.
        EXPECT_EQ(Platform::Gpu::ContextProbe::renderTargetCount(context), 0);
        EXPECT_FALSE(context.texture(0));
        // The second slot matters for drawResource2, which takes two sources.
        EXPECT_FALSE(context.texture(1));
        EXPECT_TRUE(
            TestSupport::imageMatches(std::string("op_") + c.name, c.target, TestSupport::uniform(c.expected), 2e-3f));
    }
}

} // namespace

namespace {

TEST_F(PixelShaderTest, CpuAccessBufferReadsTheTextureRows)
{
    auto texture = image(3, 2, { 0.5f, 0.25f, 1, 1 });
    CpuAccessBuffer buffer(3, 2, Platform::Gpu::Format::RGBA16F);
    buffer.copyResource(texture);
    CpuAccessBuffer::ReadScope scope(buffer);
    // RGBA16F takes 8 bytes a pixel, so a row of 3 is 24 bytes and both rows are 48. This is an
    // ASSERT because the pointer to row 1 is built from the pitch.
    ASSERT_EQ(scope.rowPitch, 3u * 8);
    EXPECT_EQ(scope.depthPitch, 3u * 8 * 2);
    const auto* halves = reinterpret_cast<const uint16_t*>(scope.data + scope.rowPitch); // row 1
    // 0.5 and 0.25 are exact in half precision, so no tolerance is needed.
    EXPECT_EQ(TestSupport::halfToFloat(halves[0]), 0.5f);
    EXPECT_EQ(TestSupport::halfToFloat(halves[1]), 0.25f);

    EXPECT_THROW(CpuAccessBuffer(0, 2, Platform::Gpu::Format::RGBA16F), std::exception);
    // The texture is 3 by 2: a buffer of another width must refuse the copy.
    CpuAccessBuffer wrongSize(2, 2, Platform::Gpu::Format::RGBA16F);
    EXPECT_THROW(wrongSize.copyResource(texture), std::exception);
}

} // namespace
