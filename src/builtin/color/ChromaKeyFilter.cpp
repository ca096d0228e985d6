// Hue is measured as atan2(V, U) / pi, so hue distances run 0..1 around the circle;
// a key without chroma gets a tiny saturation rather than a division by zero.
// Working-format images run as compute passes: the hard edge a pixel a thread's row (see
// PixelRows.hlsli), the default erosion of one pixel without a difference map (see
// ErodedRows.hlsli).
#include "builtin/color/ChromaKeyFilter.h"

#include "builtin/color/KeyColor.h"

#include <algorithm>
#include <cmath>

#include "builtin/common/BuiltinShaders.h"
#include "builtin/common/FilterPass.h"

namespace Effect {

namespace {
static_assert(sizeof(ChromaKeyFilter::Constants) == 64);
} // namespace

ChromaKeyFilter::CommonResource::CommonResource()
{
    BuiltinShaders::load("Effect::ChromaKeyFilter::CommonResource::CommonResource",
        { { difference, "ChromaKeyDifference" }, { plain, "ChromaKeyPlain" }, { eroded, "ChromaKeyEroded" },
            { erodedOne, "ChromaKeyErodedOne" }, { plainRows, "ChromaKeyPlainRows" },
            { erodedOneRows, "ChromaKeyErodedRows" }, { uncorrectedPlainRows, "ChromaKeyUncorrectedPlainRows" },
            { uncorrectedErodedOneRows, "ChromaKeyUncorrectedErodedRows" } });
}

ChromaKeyFilter::ChromaKeyFilter()
    : ImageFilter(L"クロマキー", L"抽出", FilterObject::refused)
{
}

ChromaKeyFilter::Constants ChromaKeyFilter::constantsFor(
    std::array<float, 3> c, double hueRange, double saturationRange, int edge, bool correct, bool transparent)
{
    const auto yuv = KeyColor::yuv(c);
    const float u = yuv[1], v = yuv[2];
    Constants k {};
    const double hue = std::atan2(v, u);
    k.keyH = static_cast<float>(hue / 3.14159265358979323846);
    k.keyDirection[0] = static_cast<float>(std::cos(hue));
    k.keyDirection[1] = static_cast<float>(std::sin(hue));
    k.keyS = std::max(std::hypot(v, u), 0.001f);
    k.lenH = static_cast<float>(hueRange / 256);
    k.rangeDirection[0] = static_cast<float>(std::cos(hueRange / 256 * 3.14159265358979323846));
    k.rangeDirection[1] = static_cast<float>(std::sin(hueRange / 256 * 3.14159265358979323846));
    k.lenS = static_cast<float>(saturationRange) * k.keyS / 256;
    k.keyU = u;
    k.keyV = v;
    k.range = edge;
    k.divie = KeyColor::erosionWeight(edge);
    k.correct = correct ? 1.0f : 0.0f;
    k.transparent = transparent ? 0.0f : 1.0f;
    return k;
}

std::unique_ptr<Media::ResourceBuffer> ChromaKeyFilter::makeDifferenceMap(
    Media::PixelShader& difference, const Media::ResourceBuffer& source, const Constants& constants)
{
    return FilterPass::drawWith(
        filterVideoPlace(), difference, source, source.width, source.height, Media::constantBytes(constants), {});
}

ChromaKeyFilter::Image ChromaKeyFilter::filterImage(RenderContext& section, Image image)
{
    if (key.unspecified)
        return image;
    const int n = KeyColor::erosionEdge(edge, section);
    const Constants constants = constantsFor(KeyColor::rgb(key.getColor()), hueRange.getValue(section),
        saturationRange.getValue(section), n, colorCorrection.value != 0, transparencyCorrection.value != 0);
    if (n <= 1 && FilterPass::computable(*image)) {
        const bool corrected = colorCorrection.value != 0 || transparencyCorrection.value != 0;
        auto& shader = n < 1 ? (corrected ? commonResource->plainRows : commonResource->uncorrectedPlainRows)
                             : (corrected ? commonResource->erodedOneRows : commonResource->uncorrectedErodedOneRows);
        // The corrected hard edge writes four rows a thread (ChromaKeyPlainRows.cs.hlsl).
        return FilterPass::computeRows(filterVideoPlace(), shader, *image, image->width, image->height,
            Media::constantBytes(constants), n < 1 && corrected ? 4 : 8);
    }
    if (n < 1)
        return FilterPass::drawWith(filterVideoPlace(), commonResource->plain, *image, image->width, image->height,
            Media::constantBytes(constants), {});
    // The erosion reads the difference of every pixel around: it comes from a map.
    const auto map = makeDifferenceMap(commonResource->difference, *image, constants);
    return FilterPass::drawWith(filterVideoPlace(), n == 1 ? commonResource->erodedOne : commonResource->eroded, *image,
        image->width, image->height, Media::constantBytes(constants), { map->getTexture() });
}

} // namespace Effect
