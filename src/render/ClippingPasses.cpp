// Render::ClippingPasses.
#include "render/ClippingPasses.h"

#include <cstring>

#include "foundation/Exception.h"
#include "platform/gpu/BlendState.h"
#include "platform/gpu/EmbeddedShader.h"
#include "platform/gpu/GpuError.h"

namespace Render {

// The render pipeline's own shaders, compiled and embedded by the build.
const std::vector<Platform::Gpu::EmbeddedShader>& renderShaderCode();

namespace {
using Platform::Gpu::BlendFactor;

std::shared_ptr<Platform::Gpu::BlendState> makeBlend(BlendFactor source, BlendFactor destination)
{
    Platform::Gpu::BlendDesc desc;
    desc.enable = true;
    desc.srcColor = desc.srcAlpha = source;
    desc.destColor = desc.destAlpha = destination;
    return Platform::Gpu::BlendState::create(desc);
}
} // namespace

ClippingPasses::ClippingPasses()
{
    const auto& code = renderShaderCode();
    compositeShader_.loadEmbedded(
        Platform::Gpu::findEmbeddedShader(code, "ClippingComposite", Platform::Gpu::ShaderStage::Pixel));
    overlayShader_.loadEmbedded(
        Platform::Gpu::findEmbeddedShader(code, "MaskOverlay", Platform::Gpu::ShaderStage::Pixel));
    compositeBlend_ = makeBlend(BlendFactor::InvSrc1Alpha, BlendFactor::Src1Alpha);
    overlayBlend_ = makeBlend(BlendFactor::One, BlendFactor::InvSrcAlpha);
}

void ClippingPasses::composite(const TexturePtr& frame, const TexturePtr& snapshot, const TexturePtr& mask)
{
    try {
        compositeShader_.drawTextures(frame, { snapshot, mask }, nullptr, compositeBlend_.get());
    } catch (const Platform::Gpu::GpuError& e) {
        throw System::Exception::fromCode(
            e.call().c_str(), "Render::ClippingPasses::composite", e.code(), e.text().c_str());
    }
}

void ClippingPasses::overlay(const TexturePtr& frame, const TexturePtr& mask, const std::array<float, 4>& colour)
{
    std::memcpy(overlayColour_.contents(), colour.data(), sizeof(float) * 4);
    overlayColour_.upload(0);
    try {
        overlayShader_.drawTextures(frame, { mask }, &overlayColour_, overlayBlend_.get());
    } catch (const Platform::Gpu::GpuError& e) {
        throw System::Exception::fromCode(
            e.call().c_str(), "Render::ClippingPasses::overlay", e.code(), e.text().c_str());
    }
}

} // namespace Render
