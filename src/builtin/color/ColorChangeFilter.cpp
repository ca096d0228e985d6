// The luminance of a converted pixel is scaled by after / before, with the before
// luminance kept above 0.001 so that a black before colour does not divide by zero.
// Working-format images run as compute passes: the hard edge a pixel a thread's row (see
// PixelRows.hlsli), the default erosion of one pixel without a difference map (see
// ErodedRows.hlsli).
#include "builtin/color/ColorChangeFilter.h"

#include <algorithm>
#include <cmath>

#include "builtin/color/ChromaKeyFilter.h"
#include "builtin/color/KeyColor.h"
#include "builtin/common/BuiltinShaders.h"
#include "builtin/common/FilterPass.h"

namespace Effect {

namespace {
static_assert(sizeof(ColorChangeFilter::Constants) == 48);

// The block of the conversion's shaders: its own constants, then the chroma key's hue
// and saturation ranges around the before colour, from which the hard-edged pass works
// out each pixel's difference itself.
struct ShaderConstants {
    ColorChangeFilter::Constants change;
    float keyH, keyS, lenH, lenS;
    float keyDirection[2], rangeDirection[2];
};
static_assert(sizeof(ShaderConstants) == 80);
} // namespace

ColorChangeFilter::CommonResource::CommonResource()
{
    BuiltinShaders::load("Effect::ColorChangeFilter::CommonResource::CommonResource",
        { { difference, "ChromaKeyDifference" }, { plain, "ColorChangePlain" }, { eroded, "ColorChangeEroded" },
            { erodedOne, "ColorChangeErodedOne" }, { plainRows, "ColorChangePlainRows" },
            { erodedOneRows, "ColorChangeErodedRows" }, { uncorrectedPlainRows, "ColorChangeUncorrectedPlainRows" },
            { uncorrectedErodedOneRows, "ColorChangeUncorrectedErodedRows" } });
}

ColorChangeFilter::ColorChangeFilter()
    : ImageFilter(L"特定色域変換", L"色調整", FilterObject::accepted)
{
}

ColorChangeFilter::Constants ColorChangeFilter::constantsFor(
    std::array<float, 3> beforeColour, std::array<float, 3> afterColour, int edge, bool correct)
{
    const auto a = KeyColor::yuv(afterColour), b = KeyColor::yuv(beforeColour);
    Constants k {};
    k.afterY = a[0];
    k.afterU = a[1];
    k.afterV = a[2];
    k.beforeY = std::max(b[0], 0.001f);
    k.beforeU = b[1];
    k.beforeV = b[2];
    k.range = edge;
    k.divie = KeyColor::erosionWeight(edge);
    k.correct = correct ? 1.0f : 0.0f;
    return k;
}

ColorChangeFilter::Image ColorChangeFilter::filterImage(RenderContext& section, Image image)
{
    if (before.unspecified || after.unspecified)
        return image;
    const int n = KeyColor::erosionEdge(edge, section);
    const auto from = KeyColor::rgb(before, section);
    const auto key = ChromaKeyFilter::constantsFor(
        from, hueRange.getValue(section), saturationRange.getValue(section), n, false, false);
    const ShaderConstants constants { constantsFor(from, KeyColor::rgb(after, section), n, colorCorrection.value != 0),
        key.keyH, key.keyS, key.lenH, key.lenS, { key.keyDirection[0], key.keyDirection[1] },
        { key.rangeDirection[0], key.rangeDirection[1] } };
    const uint32_t w = image->width, h = image->height;
    if (n <= 1 && FilterPass::computable(*image)) {
        const bool corrected = colorCorrection.value != 0;
        auto& shader = n < 1 ? (corrected ? commonResource->plainRows : commonResource->uncorrectedPlainRows)
                             : (corrected ? commonResource->erodedOneRows : commonResource->uncorrectedErodedOneRows);
        // The hard edge writes four rows a thread (ColorChangePlainRows.cs.hlsl).
        return FilterPass::computeRows(
            filterVideoPlace(), shader, *image, w, h, Media::constantBytes(constants), n < 1 ? 4 : 8);
    }
    if (n < 1)
        return FilterPass::drawWith(filterVideoPlace(), commonResource->plain, *image, image->width, image->height,
            Media::constantBytes(constants), {});
    // The erosion reads the difference of every pixel around: it comes from a map.
    const auto map = ChromaKeyFilter::makeDifferenceMap(commonResource->difference, *image, key);
    return FilterPass::drawWith(filterVideoPlace(), n == 1 ? commonResource->erodedOne : commonResource->eroded, *image,
        image->width, image->height, Media::constantBytes(constants), { map->getTexture() });
}

} // namespace Effect
