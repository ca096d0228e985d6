// The erosion sums the mask over a square of up to 161 pixels a side: it sums rows in
// one pass and columns of those in the next, so its cost grows with the side, not the
// square. Mask values are 0 or 1, so the sums are whole numbers the working format holds
// exactly. Working-format images with no erosion or the default of one pixel run as one
// compute pass (see PixelRows.hlsli and ErodedRows.hlsli).
#include "builtin/color/ColorKeyFilter.h"

#include "builtin/color/KeyColor.h"

#include <algorithm>
#include <cmath>

#include "builtin/common/BuiltinShaders.h"
#include "builtin/common/FilterPass.h"

namespace Effect {

namespace {
static_assert(sizeof(ColorKeyFilter::Constants) == 32);
} // namespace

ColorKeyFilter::CommonResource::CommonResource()
{
    BuiltinShaders::load("Effect::ColorKeyFilter::CommonResource::CommonResource",
        { { plain, "ColorKeyPlain" }, { mask, "ColorKeyMask" }, { rows, "ColorKeyRows" }, { eroded, "ColorKeyEroded" },
            { plainRows, "ColorKeyPlainRows" }, { erodedOneRows, "ColorKeyErodedRows" } });
}

ColorKeyFilter::ColorKeyFilter()
    : ImageFilter(L"カラーキー", L"抽出", FilterObject::refused)
{
}

ColorKeyFilter::Constants ColorKeyFilter::constantsFor(
    std::array<float, 3> c, double luminanceRange, double differenceRange, int edge)
{
    const auto yuv = KeyColor::yuv(c);
    Constants k {};
    std::copy(yuv.begin(), yuv.end(), k.key);
    k.range = edge;
    k.len[0] = static_cast<float>(luminanceRange / 4096);
    k.len[1] = k.len[2] = static_cast<float>(differenceRange / 4096);
    k.divie = KeyColor::erosionWeight(edge);
    return k;
}

ColorKeyFilter::Image ColorKeyFilter::filterImage(RenderContext& section, Image image)
{
    if (key.unspecified)
        return image;
    const int n = KeyColor::erosionEdge(edge, section);
    const Constants constants = constantsFor(
        KeyColor::rgb(key.getColor()), luminanceRange.getValue(section), differenceRange.getValue(section), n);
    const uint32_t w = image->width, h = image->height;
    if (n <= 1 && FilterPass::computable(*image))
        return FilterPass::computeRows(filterVideoPlace(),
            n < 1 ? commonResource->plainRows : commonResource->erodedOneRows, *image, w, h,
            Media::constantBytes(constants));
    if (n < 1)
        return FilterPass::drawWith(
            filterVideoPlace(), commonResource->plain, *image, w, h, Media::constantBytes(constants), {});
    const auto mask = FilterPass::drawWith(
        filterVideoPlace(), commonResource->mask, *image, w, h, Media::constantBytes(constants), {});
    const auto rows = FilterPass::drawWith(
        filterVideoPlace(), commonResource->rows, *mask, w, h, Media::constantBytes(constants), {});
    return FilterPass::drawWith(filterVideoPlace(), commonResource->eroded, *image, w, h,
        Media::constantBytes(constants), { rows->getTexture() });
}

} // namespace Effect
