// A fixture for the media back end's GPU tests: the Direct3D service, the state
// lists and the shader set made as at start-up, from the shipped system.conf
// (working format R16G16B16A16_FLOAT, masks A8, BT.601 and BT.709 colour tables).
#pragma once

#include "support/GpuPixels.h"
#include "support/GpuSkip.h"

#include "media/MediaServices.h"
#include "platform/gpu/Context.h"
#include "platform/gpu/Texture.h"

#include <memory>
#include <string>

namespace MediaTest {

class MediaGpuFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        VETREL2_REQUIRE_GPU();
        services = std::make_unique<MediaServices>(shadowBufferSize(), needsShaderSet());
    }

    void TearDown() override { services.reset(); }

    // Tests of what the buffers do without the shared shader set say so.
    virtual bool needsShaderSet() const { return true; }
    // The side of the shadow maps (system.conf ShadowBufferSize).
    virtual int shadowBufferSize() const { return 256; }

    Media::Direct3DService& service() { return Media::Direct3DService::get(); }
    Shader::ShaderSet& set() { return System::Singleton<Shader::ShaderSet>::getInstance(); }
    Shader::BlendStateList& blendList() { return System::Singleton<Shader::BlendStateList>::getInstance(); }
    Shader::SamplerStateList& samplerList() { return System::Singleton<Shader::SamplerStateList>::getInstance(); }
    Shader::RasterizerStateList& rasterizerList()
    {
        return System::Singleton<Shader::RasterizerStateList>::getInstance();
    }

    // A working-format image of one colour (premultiplied floats).
    static std::shared_ptr<Platform::Gpu::Texture> image(uint32_t w, uint32_t h, TestSupport::Rgba colour)
    {
        auto texture = Platform::Gpu::Texture::create({ w, h, Platform::Gpu::Format::RGBA16F, true, true });
        const float c[4] = { colour.r, colour.g, colour.b, colour.a };
        Platform::Gpu::Context::current().clear(texture, c);
        return texture;
    }

    std::unique_ptr<MediaServices> services;
};

} // namespace MediaTest
