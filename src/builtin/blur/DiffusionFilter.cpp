// The light takes the brighter of the blurred colour and the source's own, so edges
// keep their detail under the haze.
#include "builtin/blur/DiffusionFilter.h"

#include <cmath>

#include "builtin/common/BuiltinShaders.h"
#include "builtin/common/FilterPass.h"
#include "builtin/common/RegisteredEffect.h"
#include "effect/context/VideoContext.h"

namespace Effect {

namespace {
constexpr const char* place = "Effect::DiffusionFilter::filterVideo";
constexpr int over = 0;
} // namespace

DiffusionFilter::CommonResource::CommonResource()
{
    BuiltinShaders::load(light, "DiffusionLight", "Effect::DiffusionFilter::CommonResource::CommonResource");
}

DiffusionFilter::DiffusionFilter()
    : ImageFilter(L"拡散光", L"光効果", FilterObject::accepted)
{
}

// The base call makes this effect's own shader; the borrowed blur is resolved separately, and
// filterImage needs both.
void DiffusionFilter::createCommonResource()
{
    SharedResourceEffect::createCommonResource();
    blur_.resolve();
}

// The prototype must be a DiffusionFilter: the reference cast throws std::bad_cast for another
// type.
void DiffusionFilter::shareResource(EffectBase& prototype)
{
    SharedResourceEffect::shareResource(prototype);
    blur_.share(dynamic_cast<DiffusionFilter&>(prototype).blur_);
}

std::unique_ptr<Media::ResourceBuffer> DiffusionFilter::filterImage(
    RenderContext& section, std::unique_ptr<Media::ResourceBuffer> image)
{
    const auto r = static_cast<int32_t>(std::round(spread.getValue(section)));
    // Either this effect's own check or the section's setting is enough to keep the size.
    const bool keep = keepSize.value || VideoContext::of(section).keepSize;
    // blur takes ownership of its input, while the source is still needed for the output and as
    // the shader's second texture, so it gets a clone.
    const auto blurred
        = blur_.get().blur(image->clone(), r, 0, keep ? BokashiFilter::edgeTransparent : BokashiFilter::edgeGrow);
    // Signed sizes, because sw - bw is negative once the blur has grown the image and would wrap
    // if unsigned.
    const auto sw = static_cast<int32_t>(image->width), sh = static_cast<int32_t>(image->height);
    const auto bw = static_cast<int32_t>(blurred->width), bh = static_cast<int32_t>(blurred->height);
    // The source is centred in the blurred size: 100 pixels in a width of 148 start at 24, and the
    // shader gets the opposite offset, -24.
    auto output = image->createOffsetCopy(blurred->width, blurred->height, (bw - sw) / 2, (bh - sh) / 2);
    const struct {
        int32_t offset[2];
        float level;
    } constants { { (sw - bw) / 2, (sh - bh) / 2 }, static_cast<float>(strength.getValue(section) / 100) };
    // The light is drawn over the source already in output, with strength 50 passed as level 0.5.
    FilterPass::drawOnto(place, commonResource->light, *output, blurred.get(), over, Media::constantBytes(constants),
        { image->getTexture() });
    return output;
}

} // namespace Effect
