// Each pixel moves by the change of its Y, Cb and Cr towards the colour's, level × (colour
// × alpha − pixel), so that strength 0 changes nothing (the two matrices are not exact
// inverses) and transparent pixels stay transparent black. That is linear in the pixel:
// colour' = (I − yccToRgb L rgbToYcc) colour + yccToRgb L target × alpha, one matrix.
#include "builtin/color/MonochromeFilter.h"

#include "builtin/color/ColorMatrix.h"
#include "builtin/common/BuiltinShaders.h"
#include "builtin/common/FilterPass.h"

namespace Effect {

MonochromeFilter::CommonResource::CommonResource()
{
    BuiltinShaders::load("Effect::MonochromeFilter::CommonResource::CommonResource",
        { { monochrome, "ColorMatrix" }, { monochromeRows, "ColorMatrixRows" } });
}

MonochromeFilter::MonochromeFilter()
    : ImageFilter(L"単色化", L"色調整", FilterObject::accepted)
{
}

MonochromeFilter::Image MonochromeFilter::filterImage(RenderContext& section, Image image)
{
    const auto d = static_cast<float>(strength.getValue(section) * 0.01);
    const auto c = color.getColor(section);
    const ColorMatrix::Matrix level { { { keepLuminance.value ? 0 : d, 0, 0 }, { 0, d, 0 }, { 0, 0, d } } };
    const ColorMatrix::Matrix toward = ColorMatrix::multiply(ColorMatrix::yccToRgb(), level);
    const ColorMatrix::Vector target = ColorMatrix::apply(ColorMatrix::rgbToYcc(), { c[0], c[1], c[2] });
    const auto block = ColorMatrix::block(
        ColorMatrix::minus(ColorMatrix::identity, ColorMatrix::multiply(toward, ColorMatrix::rgbToYcc())),
        ColorMatrix::apply(toward, target), false, false);
    if (FilterPass::computable(*image))
        return FilterPass::computeRows(filterVideoPlace(), commonResource->monochromeRows, *image, image->width,
            image->height, Media::constantBytes(block));
    return FilterPass::drawWith(filterVideoPlace(), commonResource->monochrome, *image, image->width, image->height,
        Media::constantBytes(block), {});
}

} // namespace Effect
