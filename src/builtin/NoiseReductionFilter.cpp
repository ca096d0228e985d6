// One pass over the (2r + 1)² square of each pixel; the strength is spread over the
// square so that the result does not depend on its size.
#include "builtin/NoiseReductionFilter.h"

#include <cmath>
#include <cstdint>

#include "builtin/BuiltinShaders.h"
#include "builtin/FilterPass.h"

namespace Effect {

// Smooths a picture by having the shader look at a square of neighbours around each pixel.
// filterVideo rounds the range item to a whole radius, divides the strength by the number of
// pixels in the square, scales the threshold and passes the three values to FilterPass::draw. The
// result has the size of the source. The shader's common resource is shared from a prototype or
// created once under the resource lock.
NoiseReductionFilter::CommonResource::CommonResource()
{
    BuiltinShaders::load(smooth, "NoiseReduction", "Effect::NoiseReductionFilter::CommonResource::CommonResource");
}

NoiseReductionFilter::NoiseReductionFilter()
    : EffectBase(L"ノイズ除去", typeFilter, mediaVideo, mediaVideo, L"加工")
{
    filterObjectCapable = 1;
}

std::shared_ptr<EffectBase> NoiseReductionFilter::createInstance() { return std::make_shared<NoiseReductionFilter>(); }

void NoiseReductionFilter::createCommonResource() { commonResource = std::make_shared<CommonResource>(); }

// Shares ownership of the prototype's shader, so the prototype may go away first. The cast throws
// if the prototype is of another class.
void NoiseReductionFilter::shareResource(EffectBase& prototype)
{
    commonResource = dynamic_cast<NoiseReductionFilter&>(prototype).commonResource;
}

std::unique_ptr<Media::ResourceBuffer> NoiseReductionFilter::filterVideo(
    RenderContext& section, std::unique_ptr<Media::ResourceBuffer> image)
{
    if (!image || !image->getTexture())
        return image;
    {
        // Held only for the test and the creation, not for the drawing that follows.
        std::lock_guard<std::recursive_mutex> hold(resourceLock());
        if (!commonResource)
            createCommonResource();
    }
    const auto r = static_cast<int32_t>(std::round(range.getValue(section)));
    // A radius of 2 gives a side of 5 and so 25 pixels; a strength of 50 then becomes 0.5 / 25 =
    // 0.02 per pixel. A radius of 0 gives a side of 1, so the division below does not meet a zero.
    // Using double keeps the square from overflowing an integer.
    const auto side = static_cast<double>(2 * r + 1);
    // The layout is the shader's: the radius as a 4-byte integer, then two floats. A threshold of
    // 128 arrives as 0.25.
    const struct {
        int32_t range;
        float level, limit;
    } constants { r, static_cast<float>(strength.getValue(section) * 0.01 / (side * side)),
        static_cast<float>(threshold.getValue(section) / 512) };
    return FilterPass::draw("Effect::NoiseReductionFilter::filterVideo", commonResource->smooth, *image, image->width,
        image->height, &constants, sizeof constants);
}

} // namespace Effect
