// The sample count never passes half the image's shorter side, so the samples of a
// pixel stay within reach of the image. Working-format images run as a compute pass (see
// PixelRows.hlsli).
#include "builtin/decoration/BevelFilter.h"

#include <algorithm>
#include <cmath>

#include "builtin/common/BuiltinShaders.h"
#include "builtin/common/FilterPass.h"

namespace Effect {

BevelFilter::CommonResource::CommonResource()
{
    BuiltinShaders::load(
        "Effect::BevelFilter::CommonResource::CommonResource", { { bevel, "Bevel" }, { bevelRows, "BevelRows" } });
}

BevelFilter::BevelFilter()
    : ImageFilter(L"凸エッジ", L"装飾", FilterObject::refused)
{
}

BevelFilter::Image BevelFilter::filterImage(RenderContext& section, Image image)
{
    const auto w = static_cast<int32_t>(std::round(width.getValue(section)));
    const int32_t n = std::min({ w, static_cast<int32_t>(image->width / 2), static_cast<int32_t>(image->height / 2) });
    if (n <= 0)
        return image;
    const double a = angle.getValue(section) * -0.017453292;
    const struct {
        float step[2];
        float depth;
        int32_t sampleNum;
    } constants { { static_cast<float>(std::sin(a)), static_cast<float>(std::cos(a)) },
        static_cast<float>(height.getValue(section) * 0.5 / n), n };
    if (FilterPass::computable(*image))
        return FilterPass::computeRows("Effect::BevelFilter::filterVideo", commonResource->bevelRows, *image,
            image->width, image->height, Media::constantBytes(constants));
    return FilterPass::draw("Effect::BevelFilter::filterVideo", commonResource->bevel, *image, image->width,
        image->height, &constants, sizeof constants);
}

} // namespace Effect
