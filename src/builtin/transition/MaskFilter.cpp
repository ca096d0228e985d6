// The mask: the chosen picture, sized, softened, turned and sampled in one pass.
#include "builtin/transition/MaskFilter.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "builtin/blur/BokashiFilter.h"
#include "builtin/common/BuiltinShaders.h"
#include "builtin/common/FilterPass.h"
#include "builtin/common/RegisteredEffect.h"
#include "effect/context/VideoContext.h"
#include "foundation/Singleton.h"
#include "media/ResourceBuffer.h"
#include "media/SamplerStateList.h"

namespace Effect {

// Multiplies an image by a mask picture in one pixel pass. preInputVideo requests the mask's
// source early, then filterImage has placeMask produce the softened picture and its angle, and
// maps image pixels into mask coordinates through the constants. An empty mask is settled before
// any of that, without a pass.
MaskFilter::CommonResource::CommonResource()
    : blur(registeredEffect<BokashiFilter>(L"ぼかし"))
{
    BuiltinShaders::load(sample, "MaskSample", "Effect::MaskFilter::CommonResource::CommonResource");
}

MaskFilter::MaskFilter()
    : ImageFilter(L"マスク", L"クリッピング", FilterObject::accepted, 0.1)
{
}

void MaskFilter::preInputVideo(RenderContext& section) { source.preloadSource(section); }

MaskFilter::Image MaskFilter::filterImage(RenderContext& section, Image image)
{
    const auto t = static_cast<int>(std::round(size.getValue(section)));
    const double d = aspect.getValue(section) * 0.01;
    const bool inverted = invert.value;
    // The size is rounded first, so 0.4 counts as empty. Fitting to the image ignores the aspect
    // test because the mask's own proportions are then replaced below.
    if (t < 1 || (!fitImage.value && (d <= -1 || d >= 1))) {
        // An empty mask keeps nothing, and its inverse everything.
        if (!inverted)
            image->clear(0, 0, 0, 0);
        return image;
    }
    const Placement mask = placeMask(section, t, d, *commonResource->blur, BokashiFilter::edgeTransparent);
    // With no picture the image comes back unmasked, whatever the invert setting.
    if (!mask.picture)
        return image;
    // Fitting stretches the mask over the whole image; otherwise it keeps its placed size. A 200
    // pixel extent gives an inverse of 0.005, which turns a pixel distance into a share of the
    // mask.
    const double b = fitImage.value ? image->width : mask.width, c = fitImage.value ? image->height : mask.height;
    struct {
        float offset[2];
        float inverseMaskSize[2];
        float angleS, angleC, inverted;
    } constants {};
    constants.offset[0] = -static_cast<float>(image->width / 2.0 + x.getValue(section));
    constants.offset[1] = -static_cast<float>(image->height / 2.0 + y.getValue(section));
    constants.inverseMaskSize[0] = static_cast<float>(1 / b);
    constants.inverseMaskSize[1] = static_cast<float>(1 / c);
    constants.angleS = static_cast<float>(std::sin(mask.angle));
    constants.angleC = static_cast<float>(std::cos(mask.angle));
    constants.inverted = inverted ? 1.0f : 0.0f;
    auto& samplers = System::Singleton<Shader::SamplerStateList>::getInstance();
    return FilterPass::drawWith(filterVideoPlace(), commonResource->sample, *image, image->width, image->height,
        Media::constantBytes(constants), { mask.picture->getTexture() }, samplers.get(Shader::linearTransparentBorder));
}

} // namespace Effect
