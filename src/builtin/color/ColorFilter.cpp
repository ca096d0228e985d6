// The luminance and chroma step goes through Y, U, V and back, whose two matrices are
// not exact inverses: it runs only when hue, luminance or saturation asks for a change,
// so that the neutral settings give the colours back unchanged. Every step is linear,
// so the shader gets them folded into one matrix.
#include "builtin/color/ColorFilter.h"

#include <cmath>

#include "builtin/color/ColorMatrix.h"
#include "builtin/common/BuiltinShaders.h"
#include "builtin/common/FilterPass.h"

namespace Effect {

ColorFilter::CommonResource::CommonResource()
{
    BuiltinShaders::load("Effect::ColorFilter::CommonResource::CommonResource",
        { { correct, "ColorMatrix" }, { correctRows, "ColorMatrixClearRows" },
            { correctClampedRows, "ColorMatrixClampedRows" } });
}

ColorFilter::ColorFilter()
    : ImageFilter(L"色調補正", L"色調整", FilterObject::accepted)
{
}

ColorFilter::Constants ColorFilter::constantsFor(double brightnessPercent, double contrastPercent, double hueDegrees,
    double luminancePercent, double saturationPercent, bool clamp)
{
    const auto k = static_cast<float>(contrastPercent / 100);
    Constants c {};
    c.contrast = k;
    c.brightness = (static_cast<float>(brightnessPercent / 100) - 1.5f) * k + 0.5f;
    c.hue = static_cast<float>(hueDegrees) * 0.017453292f;
    c.luminance = static_cast<float>(luminancePercent / 100);
    c.chroma = static_cast<float>(saturationPercent / 100);
    c.processSaturate = clamp ? 1 : 0;
    c.processYUV = (c.hue != 0 || c.luminance != 1 || c.chroma != 1) ? 1 : 0;
    return c;
}

ColorMatrix::Block ColorFilter::blockFor(const Constants& c)
{
    ColorMatrix::Matrix m = ColorMatrix::identity;
    if (c.processYUV != 0) {
        // Y scaled, the chroma turned by the hue and scaled.
        const double cs = std::cos(c.hue) * c.chroma, sn = std::sin(c.hue) * c.chroma;
        m = ColorMatrix::throughYcc({ { { c.luminance, 0, 0 }, { 0, cs, -sn }, { 0, sn, cs } } });
    }
    const double b = c.brightness;
    return ColorMatrix::block(ColorMatrix::scaled(m, c.contrast), { b, b, b }, true, c.processSaturate != 0);
}

ColorFilter::Image ColorFilter::filterImage(RenderContext& section, Image image)
{
    const Constants constants = constantsFor(brightness.getValue(section), contrast.getValue(section),
        hue.getValue(section), luminance.getValue(section), saturation.getValue(section), saturate.value != 0);
    const auto block = Media::constantBytes(blockFor(constants));
    if (FilterPass::computable(*image))
        return FilterPass::computeRows(filterVideoPlace(),
            constants.processSaturate != 0 ? commonResource->correctClampedRows : commonResource->correctRows, *image,
            image->width, image->height, block);
    return FilterPass::drawWith(
        filterVideoPlace(), commonResource->correct, *image, image->width, image->height, block, {});
}

} // namespace Effect
