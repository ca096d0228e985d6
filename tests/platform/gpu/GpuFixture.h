// A fixture for layer tests: compiles HLSL at run time and draws full-screen passes.
#pragma once

#include "support/GpuPixels.h"
#include "support/GpuSkip.h"

#include "platform/gpu/Buffer.h"
#include "platform/gpu/Context.h"
#include "platform/gpu/Device.h"
#include "platform/gpu/Shader.h"
#include "platform/gpu/ShaderCompiler.h"
#include "platform/gpu/Texture.h"

namespace GpuTest {

// Gives GPU tests a full-screen pass whose HLSL is compiled at run time. Set-up skips the test
// when no device is found, else builds one vertex shader that each draw shares. A test compiles
// its pixel shader, binds textures, samplers and constants on the current context, makes a target
// and draws; the draw replaces the target, shaders, vertex input and topology but leaves the other
// bindings as the test set them.
class GpuFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Must stay first: the skip returns from SetUp, so nothing is compiled without a device.
        VETREL2_REQUIRE_GPU();
        // Four vertices of a triangle strip over the whole target, uv (0,0) top-left.
        vertexShader = compile(R"(
struct Out { float4 pos : SV_Position; float2 uv : TEXCOORD0; };
Out main(uint id : SV_VertexID) {
    Out o;
    o.uv = float2(id & 1, id >> 1);
    o.pos = float4(o.uv.x * 2 - 1, 1 - o.uv.y * 2, 0, 1);
    return o;
})",
            Platform::Gpu::ShaderStage::Vertex);
    }

    static std::shared_ptr<Platform::Gpu::Shader> compile(const std::string& hlsl, Platform::Gpu::ShaderStage stage)
    {
        Platform::Gpu::ShaderCompiler::Options options;
        options.stage = stage;
        options.sourceName = "test.hlsl";
        const auto words = Platform::Gpu::ShaderCompiler::compile(hlsl, options);
        return Platform::Gpu::Shader::create(stage, words.data(), words.size());
    }

    static std::shared_ptr<Platform::Gpu::Texture> target(
        uint32_t w, uint32_t h, Platform::Gpu::Format format = Platform::Gpu::Format::RGBA16F)
    {
        // The target can be rendered to but has no storage use; the default half-float format
        // keeps results above 1 unclamped.
        return Platform::Gpu::Texture::create({ w, h, format, true, false });
    }

    // Draws pixelShader over the whole target with the current slots and states.
    void drawFullScreen(const std::shared_ptr<Platform::Gpu::Texture>& destination,
        const std::shared_ptr<Platform::Gpu::Shader>& pixelShader)
    {
        auto& context = Platform::Gpu::Context::current();
        context.setRenderTarget(destination);
        context.setVertexShader(vertexShader);
        context.setPixelShader(pixelShader);
        // No layout or buffer is needed, as the corners come from SV_VertexID: id 2 gives uv (0,1)
        // and position (-1,-1), bottom left.
        context.setInputLayout(nullptr);
        context.setVertexBuffer(nullptr, 0);
        context.setTopology(Platform::Gpu::Topology::TriangleStrip);
        context.draw(4);
    }

    std::shared_ptr<Platform::Gpu::Shader> vertexShader;
};

} // namespace GpuTest
