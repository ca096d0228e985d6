// Render::ClippingPasses.
#include "render/ClippingPasses.h"

#include <cstring>

#include "foundation/Exception.h"
#include "media/BlendStateList.h"
#include "media/DrawPass.h"
#include "media/RenderBuffer.h"
#include "media/ShaderTable.h"

namespace Render {

// The render pipeline's own shaders, compiled and embedded by the build.
const Media::ShaderTable& renderShaderCode();

namespace {
constexpr const char* place = "Render::ClippingPasses::ClippingPasses";
// Entries of the shared blend-state list.
constexpr int blendOver = 0; // frame · (1 − source alpha) + source
constexpr int blendBySecondSourceAlpha = 5; // frame · second alpha + source · (1 − second alpha)
} // namespace

ClippingPasses::ClippingPasses()
{
    const auto& code = renderShaderCode();
    Media::loadShader(compositeShader_, code, "ClippingComposite", place);
    Media::loadShader(overlayShader_, code, "MaskOverlay", place);
    if (!blendStateList)
        throw System::Exception(place, "blend states not available.");
}

void ClippingPasses::composite(Media::RenderBuffer& frame, const TexturePtr& snapshot, const TexturePtr& mask)
{
    compositeShader_.drawViewsToRenderBuffer(frame, snapshot, mask, blendStateList->get(blendBySecondSourceAlpha));
}

void ClippingPasses::overlay(Media::RenderBuffer& frame, const TexturePtr& mask, const std::array<float, 4>& colour)
{
    Media::runDrawPass({
        .place = "Render::ClippingPasses::overlay",
        .target = frame.getTexture(),
        .textures = { { 0, mask } },
        .constantValues = { { 0, Media::constantBytes(colour) } },
        .blend = blendStateList->get(blendOver),
        .pixelShader = &overlayShader_,
    });
}

} // namespace Render
