// Run-time HLSL compiles: registers, errors, warnings and confined includes.
#include "platform/gpu/GpuFixture.h"

#include "platform/gpu/GpuError.h"
#include "platform/gpu/Sampler.h"
#include "support/TempFolder.h"

#include <filesystem>

using namespace Platform::Gpu;

namespace {

// Checks the run-time HLSL compiler from both ends: a drawn pixel shows that declared registers
// match the context's slots, and compile errors are read as text to show what is refused. The
// drawing test goes through the fixture's compile and draw, while the others call the compiler
// directly with their own source name and include folder. Each of these tests is skipped without a
// GPU, since the fixture's set-up runs first.
class GpuShaderCompilerTest : public GpuTest::GpuFixture { };

// Returns an empty string when the source compiles, so callers test for emptiness; an exception of
// another type passes through and fails the test.
std::string compileError(const std::string& hlsl, const ShaderCompiler::Options& options)
{
    try {
        ShaderCompiler::compile(hlsl, options);
    } catch (const CompileError& e) {
        return e.text();
    }
    return "";
}

TEST_F(GpuShaderCompilerTest, ScriptShaderRegistersReachTheirSlots)
{
    auto ps = compile(R"(
Texture2D a : register(t1);
Texture2D b : register(t3);
SamplerState s : register(s2);
cbuffer K : register(b1) { float4 scale; };
float4 main(float4 pos : SV_Position) : SV_Target {
    return a.Sample(s, float2(0.5, 0.5)) * scale + b.Load(int3(0, 0, 0));
})",
        ShaderStage::Pixel);
    // Counts the textures declared, not the highest register: t1 and t3 give 2.
    ASSERT_EQ(ps->textures().size(), 2u);
    const uint8_t red[4] = { 255, 0, 0, 255 }, blue[4] = { 0, 0, 255, 255 };
    auto& context = Context::current();
    context.setTexture(1, Texture::create({ 1, 1, Format::RGBA8, false, false }, red));
    context.setTexture(3, Texture::create({ 1, 1, Format::RGBA8, false, false }, blue));
    context.setSampler(2, Sampler::create({}));
    const float scale[4] = { 0.5f, 0.5f, 0.5f, 0.5f };
    context.setConstantBuffer(1, Buffer::create(BufferKind::Uniform, sizeof scale, scale));
    context.setBlendState(nullptr);
    auto out = target(2, 2);
    drawFullScreen(out, ps);
    // Each input leaves its own trace: red is 1 * 0.5 from slot 1 and the constants, blue is 1
    // from slot 3, and alpha is 1 * 0.5 + 1 = 1.5.
    EXPECT_TRUE(TestSupport::imageMatches("registers", out, TestSupport::uniform({ 0.5f, 0, 1, 1.5f }), 2e-3f));
}

TEST_F(GpuShaderCompilerTest, SyntaxErrorAndWarningFailWithTheCompilersText)
{
    ShaderCompiler::Options options;
    options.sourceName = "effect.hlsl";
    const std::string syntax = compileError("float4 main(float4 p : SV_Position) : SV_Target { return p +; }", options);
    EXPECT_NE(syntax.find("effect.hlsl"), std::string::npos) << syntax;
    EXPECT_NE(syntax.find("ERROR"), std::string::npos) << syntax;

    // An unroll attribute on an if is only a warning to the compiler, yet it must throw like an
    // error.
    const std::string warning = compileError(
        "float4 main(float4 p : SV_Position) : SV_Target { [unroll] if (p.x > 1) return p; return 0; }", options);
    EXPECT_NE(warning.find("WARNING"), std::string::npos) << warning;
    EXPECT_NE(warning.find("attribute does not apply"), std::string::npos) << warning;
}

TEST_F(GpuShaderCompilerTest, IncludesResolveOnlyInsideTheScriptFolder)
{
    TestSupport::TempFolder root;
    std::filesystem::create_directories(root.file("scripts/lib"));
    root.write("scripts/lib/colour.hlsli", "float4 colour() { return float4(1, 0, 0, 1); }\n");
    // Defines the same function as the permitted include, so if it were reached the body would
    // compile and the refusal checks below would fail.
    root.write("secret.hlsli", "float4 colour() { return float4(0, 1, 0, 1); }\n");
    ShaderCompiler::Options options;
    options.sourceName = root.file("scripts/effect.hlsl");
    options.includeFolder = root.file("scripts");
    const std::string body = "\nfloat4 main(float4 p : SV_Position) : SV_Target { return colour(); }\n";

    EXPECT_FALSE(ShaderCompiler::compile("#include \"lib/colour.hlsli\"" + body, options).empty());
    // Four ways out of the folder: a parent path, a detour through a permitted subfolder, an
    // absolute path and the angle-bracket form.
    const std::string refused[] = { "#include \"../secret.hlsli\"", "#include \"lib/../../secret.hlsli\"",
        "#include \"" + root.file("secret.hlsli") + "\"", "#include <../secret.hlsli>" };
    for (const auto& include : refused) {
        SCOPED_TRACE(include);
        EXPECT_FALSE(compileError(include + body, options).empty());
    }
    // Without an include folder, even the include accepted above is refused.
    options.includeFolder.clear();
    EXPECT_FALSE(compileError("#include \"lib/colour.hlsli\"" + body, options).empty());
}

} // namespace
