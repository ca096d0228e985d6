// Render::ClippingPasses: the two full-target passes that end a clipping run: the
// composite of the frame before the run with the frame after it through the mask, and
// the mask overlay of the main preview.
#pragma once

#include <array>
#include <memory>

#include "media/PixelShader.h"
#include "media/ShaderStateResource.h"

namespace Media {
class RenderBuffer;
}

namespace Render {

class ClippingPasses : private Resource::ShaderStateResource {
public:
    // Needs the Direct3D service, the shader set and the state lists.
    ClippingPasses();
    ClippingPasses(const ClippingPasses&) = delete;
    ClippingPasses& operator=(const ClippingPasses&) = delete;

    using TexturePtr = std::shared_ptr<Platform::Gpu::Texture>;
    // frame = snapshot · (1 − mask alpha) + frame · mask alpha, colour and alpha alike.
    void composite(Media::RenderBuffer& frame, const TexturePtr& snapshot, const TexturePtr& mask);
    // frame = mask alpha · colour + frame · (1 − that alpha); colour premultiplied.
    void overlay(Media::RenderBuffer& frame, const TexturePtr& mask, const std::array<float, 4>& colour);

private:
    Media::PixelShader compositeShader_;
    Media::PixelShader overlayShader_;
};

} // namespace Render
