// The alpha edge is softened by a box blur of the alpha alone: where the blurred alpha
// drops below one half the pixel fades out, so an edge loses its outer part only.
#include "builtin/blur/BorderBlurFilter.h"

#include <cmath>

#include "builtin/common/BuiltinShaders.h"
#include "builtin/common/FilterPass.h"
#include "effect/context/VideoContext.h"

namespace Effect {

BorderBlurFilter::CommonResource::CommonResource()
{
    BuiltinShaders::load("Effect::BorderBlurFilter::CommonResource::CommonResource",
        { { edge, "BorderBlurEdge" }, { combine, "BorderBlurCombine" },
            { alphaHorizontal, "BorderBlurAlphaHorizontal" }, { alphaVertical, "BorderBlurAlphaVertical" } });
}

BorderBlurFilter::BorderBlurFilter()
    : ImageFilter(L"境界ぼかし", L"ぼかし", FilterObject::refused)
{
}

BorderBlurFilter::Image BorderBlurFilter::filterImage(RenderContext& section, Image image)
{
    const auto r = static_cast<int>(std::round(range.getValue(section)));
    const auto s = static_cast<float>(aspect.getValue(section) / 100);
    int horizontal = r, vertical = r;
    // Truncation toward zero also takes a shortened range below 1 to 0.
    if (s > 0)
        vertical = static_cast<int>((1 - s) * static_cast<float>(r));
    else if (s < 0)
        horizontal = static_cast<int>((1 + s) * static_cast<float>(r));
    const struct {
        int32_t range[2];
        float divive[2];
    } constants { { horizontal, vertical },
        { 1.0f / static_cast<float>(2 * horizontal + 1), 1.0f / static_cast<float>(2 * vertical + 1) } };
    const uint32_t w = image->width, h = image->height;
    if (!alphaEdge.value)
        return FilterPass::draw(filterVideoPlace(), commonResource->edge, *image, w, h, &constants, sizeof constants);
    const auto columns = FilterPass::draw(
        filterVideoPlace(), commonResource->alphaVertical, *image, w, h, &constants, sizeof constants);
    const auto box = FilterPass::draw(
        filterVideoPlace(), commonResource->alphaHorizontal, *columns, w, h, &constants, sizeof constants);
    return FilterPass::drawWith(filterVideoPlace(), commonResource->combine, *image, w, h, {}, { box->getTexture() });
}

} // namespace Effect
