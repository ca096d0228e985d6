// Each glow layer is a blur of the same bright mask at a shorter range than the one
// before, so the light has a wide halo and a bright core.
#include "builtin/blur/BloomFilter.h"

#include <cmath>

#include "builtin/common/FilterPass.h"
#include "builtin/common/RegisteredEffect.h"
#include "effect/context/VideoContext.h"
#include "foundation/Exception.h"
#include "media/ShaderSet.h"

namespace Effect {

namespace {
// Extracts a mask of the bright parts, tints it if a light colour is set, and adds four blurs of
// it onto a copy of the source. filterImage prepares the mask, the output and the ranges; addGlow
// does one blur and one additive placement. The blur effect is borrowed, so createCommonResource
// or shareResource has to set up blur_ before addGlow uses it.
constexpr const char* place = "Effect::BloomFilter::filterVideo";
constexpr int additive = 12;
constexpr int tint = 15;
} // namespace

BloomFilter::BloomFilter()
    : ImageFilter(L"発光", L"光効果", FilterObject::accepted)
{
}

void BloomFilter::createCommonResource() { blur_.resolve(); }

void BloomFilter::shareResource(EffectBase& prototype) { blur_.share(dynamic_cast<BloomFilter&>(prototype).blur_); }

void BloomFilter::addGlow(
    Media::ResourceBuffer& target, std::unique_ptr<Media::ResourceBuffer> image, int range, bool keep)
{
    const auto blurred
        = blur_.get().blur(std::move(image), range, 0, keep ? BokashiFilter::edgeTransparent : BokashiFilter::edgeGrow);
    // Sizes are made signed before subtracting, as an unsigned difference would wrap when the
    // blurred image is the larger. With a spread of 250 and a range of 125, a growing blur lands
    // 125 pixels in from each edge.
    FilterPass::place(place, target, *blurred,
        (static_cast<int32_t>(target.width) - static_cast<int32_t>(blurred->width)) / 2,
        (static_cast<int32_t>(target.height) - static_cast<int32_t>(blurred->height)) / 2, additive);
}

std::unique_ptr<Media::ResourceBuffer> BloomFilter::filterImage(
    RenderContext& section, std::unique_ptr<Media::ResourceBuffer> image)
{
    Shader::ShaderSet& set = FilterPass::shaderSet(place, *image);
    const double f = strength.getValue(section) / 100;
    // Past 100 % the gain climbs three times as fast: strength 50 gives 0.625, 100 gives 1.25 and
    // 200 gives 5.
    const auto g = static_cast<float>(1.25 * (f <= 1 ? f : f + 2 * (f - 1)));
    const float extract[3] = { static_cast<float>(threshold.getValue(section) / 100), g, g };
    auto mask
        = FilterPass::draw(place, set.lumaThreshold, *image, image->width, image->height, extract, sizeof extract);
    if (!lightColor.unspecified)
        FilterPass::drawOnto(
            place, set.fillColor, *mask, nullptr, tint, Media::constantBytes(lightColor.getColor(section)));

    const auto o = static_cast<int32_t>(std::round(spread.getValue(section)));
    const bool keep = keepSize.value || VideoContext::of(section).keepSize;
    // The margin equals the first range, so the widest glow of a default setup just fits.
    auto output = keep ? image->clone()
                       : image->createOffsetCopy(image->width + 2 * static_cast<uint32_t>(o),
                           image->height + 2 * static_cast<uint32_t>(o), o, o);
    const auto s = static_cast<int32_t>(std::round(spreadSpeed.getValue(section))) + 50;
    // Integer division truncates at each step: spread 250 at speed 0 has s = 50 and gives 250,
    // 125, 62 and 31. At speed 50 all four are equal.
    const int32_t r1 = o, r2 = s * r1 / 100, r3 = s * r2 / 100, r4 = s * r3 / 100;
    addGlow(*output, mask->clone(), r1, keep);
    addGlow(*output, mask->clone(), r2, keep);
    addGlow(*output, mask->clone(), r3, keep);
    // The last blur can consume the mask itself; the earlier ones need clones because addGlow
    // takes ownership.
    addGlow(*output, std::move(mask), r4, keep);
    return output;
}

} // namespace Effect
