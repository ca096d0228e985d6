// The luminance of a converted pixel is scaled by after / before, with the before
// luminance kept above 0.001 so that a black before colour does not divide by zero.
// Working-format images run as compute passes: the hard edge a pixel a thread's row (see
// PixelRows.hlsli), the default erosion of one pixel without a difference map (see
// ErodedRows.hlsli).
#include "builtin/color/ColorChangeFilter.h"

#include <algorithm>
#include <cmath>

#include "builtin/color/ChromaKeyFilter.h"
#include "builtin/common/BuiltinShaders.h"
#include "builtin/common/FilterPass.h"

namespace Effect {

namespace {
constexpr const char* place = "Effect::ColorChangeFilter::filterVideo";
static_assert(sizeof(ColorChangeFilter::Constants) == 48);

// The block of the conversion's shaders: its own constants, then the chroma key's hue
// and saturation ranges around the before colour, from which the hard-edged pass works
// out each pixel's difference itself.
struct ShaderConstants {
    ColorChangeFilter::Constants change;
    float keyH, keyS, lenH, lenS;
};
static_assert(sizeof(ShaderConstants) == 64);

std::array<float, 3> yuvOf(std::array<float, 3> c)
{
    return { 0.299f * c[0] + 0.587f * c[1] + 0.114f * c[2], -0.169f * c[0] - 0.331f * c[1] + 0.5f * c[2],
        0.5f * c[0] - 0.419f * c[1] - 0.081f * c[2] };
}

std::array<float, 3> rgbOf(const EffectItemColor& item, const RenderContext& section)
{
    const auto c = item.getColor(section);
    return { c[0], c[1], c[2] };
}
} // namespace

ColorChangeFilter::CommonResource::CommonResource()
{
    constexpr const char* loadPlace = "Effect::ColorChangeFilter::CommonResource::CommonResource";
    BuiltinShaders::load(difference, "ChromaKeyDifference", loadPlace);
    BuiltinShaders::load(plain, "ColorChangePlain", loadPlace);
    BuiltinShaders::load(eroded, "ColorChangeEroded", loadPlace);
    BuiltinShaders::load(erodedOne, "ColorChangeErodedOne", loadPlace);
    BuiltinShaders::load(plainRows, "ColorChangePlainRows", loadPlace);
    BuiltinShaders::load(erodedOneRows, "ColorChangeErodedRows", loadPlace);
}

ColorChangeFilter::ColorChangeFilter()
    : EffectBase(L"特定色域変換", typeFilter, mediaVideo, mediaVideo, L"色調整")
{
    filterObjectCapable = 1;
}

std::shared_ptr<EffectBase> ColorChangeFilter::createInstance() { return std::make_shared<ColorChangeFilter>(); }

void ColorChangeFilter::createCommonResource() { commonResource = std::make_shared<CommonResource>(); }

void ColorChangeFilter::shareResource(EffectBase& prototype)
{
    commonResource = dynamic_cast<ColorChangeFilter&>(prototype).commonResource;
}

ColorChangeFilter::Constants ColorChangeFilter::constantsFor(
    std::array<float, 3> beforeColour, std::array<float, 3> afterColour, int edge, bool correct)
{
    const auto a = yuvOf(afterColour), b = yuvOf(beforeColour);
    Constants k {};
    k.afterY = a[0];
    k.afterU = a[1];
    k.afterV = a[2];
    k.beforeY = std::max(b[0], 0.001f);
    k.beforeU = b[1];
    k.beforeV = b[2];
    k.range = edge;
    k.divie = 1.0f / static_cast<float>((2 * edge + 1) * (2 * edge + 1));
    k.correct = correct ? 1.0f : 0.0f;
    return k;
}

std::unique_ptr<Media::ResourceBuffer> ColorChangeFilter::filterVideo(
    RenderContext& section, std::unique_ptr<Media::ResourceBuffer> image)
{
    if (!image || !image->getTexture() || before.unspecified || after.unspecified)
        return image;
    {
        std::lock_guard<std::recursive_mutex> hold(resourceLock());
        if (!commonResource)
            createCommonResource();
    }
    const int n = std::max(0, static_cast<int>(std::lround(edge.getValue(section))));
    const auto from = rgbOf(before, section);
    const auto key = ChromaKeyFilter::constantsFor(
        from, hueRange.getValue(section), saturationRange.getValue(section), n, false, false);
    const ShaderConstants constants { constantsFor(from, rgbOf(after, section), n, colorCorrection.value != 0),
        key.keyH, key.keyS, key.lenH, key.lenS };
    const uint32_t w = image->width, h = image->height;
    if (n <= 1 && FilterPass::computable(*image))
        return FilterPass::computeRows(place, n < 1 ? commonResource->plainRows : commonResource->erodedOneRows, *image,
            w, h, Media::constantBytes(constants));
    if (n < 1)
        return FilterPass::drawWith(
            place, commonResource->plain, *image, image->width, image->height, Media::constantBytes(constants), {});
    // The erosion reads the difference of every pixel around: it comes from a map.
    const auto map = ChromaKeyFilter::makeDifferenceMap(commonResource->difference, *image, key);
    return FilterPass::drawWith(place, n == 1 ? commonResource->erodedOne : commonResource->eroded, *image,
        image->width, image->height, Media::constantBytes(constants), { map->getTexture() });
}

} // namespace Effect
