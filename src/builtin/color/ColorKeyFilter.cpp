// The erosion sums the mask over a square of up to 161 pixels a side: it sums rows in
// one pass and columns of those in the next, so its cost grows with the side, not the
// square. Mask values are 0 or 1, so the sums are whole numbers the working format holds
// exactly. Working-format images with no erosion or the default of one pixel run as one
// compute pass (see PixelRows.hlsli and ErodedRows.hlsli).
#include "builtin/color/ColorKeyFilter.h"

#include <algorithm>
#include <cmath>

#include "builtin/common/BuiltinShaders.h"
#include "builtin/common/FilterPass.h"

namespace Effect {

namespace {
constexpr const char* place = "Effect::ColorKeyFilter::filterVideo";
static_assert(sizeof(ColorKeyFilter::Constants) == 32);
} // namespace

ColorKeyFilter::CommonResource::CommonResource()
{
    constexpr const char* loadPlace = "Effect::ColorKeyFilter::CommonResource::CommonResource";
    BuiltinShaders::load(plain, "ColorKeyPlain", loadPlace);
    BuiltinShaders::load(mask, "ColorKeyMask", loadPlace);
    BuiltinShaders::load(rows, "ColorKeyRows", loadPlace);
    BuiltinShaders::load(eroded, "ColorKeyEroded", loadPlace);
    BuiltinShaders::load(plainRows, "ColorKeyPlainRows", loadPlace);
    BuiltinShaders::load(erodedOneRows, "ColorKeyErodedRows", loadPlace);
}

ColorKeyFilter::ColorKeyFilter()
    : EffectBase(L"カラーキー", typeFilter, mediaVideo, mediaVideo, L"抽出")
{
}

std::shared_ptr<EffectBase> ColorKeyFilter::createInstance() { return std::make_shared<ColorKeyFilter>(); }

void ColorKeyFilter::createCommonResource() { commonResource = std::make_shared<CommonResource>(); }

void ColorKeyFilter::shareResource(EffectBase& prototype)
{
    commonResource = dynamic_cast<ColorKeyFilter&>(prototype).commonResource;
}

ColorKeyFilter::Constants ColorKeyFilter::constantsFor(
    std::array<float, 3> c, double luminanceRange, double differenceRange, int edge)
{
    Constants k {};
    k.key[0] = 0.299f * c[0] + 0.587f * c[1] + 0.114f * c[2];
    k.key[1] = -0.169f * c[0] - 0.331f * c[1] + 0.5f * c[2];
    k.key[2] = 0.5f * c[0] - 0.419f * c[1] - 0.081f * c[2];
    k.range = edge;
    k.len[0] = static_cast<float>(luminanceRange / 4096);
    k.len[1] = k.len[2] = static_cast<float>(differenceRange / 4096);
    k.divie = 1.0f / static_cast<float>((2 * edge + 1) * (2 * edge + 1));
    return k;
}

std::unique_ptr<Media::ResourceBuffer> ColorKeyFilter::filterVideo(
    RenderContext& section, std::unique_ptr<Media::ResourceBuffer> image)
{
    if (!image || !image->getTexture() || key.unspecified)
        return image;
    {
        std::lock_guard<std::recursive_mutex> hold(resourceLock());
        if (!commonResource)
            createCommonResource();
    }
    const auto colour = key.getColor();
    const int n = std::max(0, static_cast<int>(std::lround(edge.getValue(section))));
    const Constants constants = constantsFor(
        { colour[0], colour[1], colour[2] }, luminanceRange.getValue(section), differenceRange.getValue(section), n);
    const uint32_t w = image->width, h = image->height;
    if (n <= 1 && FilterPass::computable(*image))
        return FilterPass::computeRows(place, n < 1 ? commonResource->plainRows : commonResource->erodedOneRows, *image,
            w, h, Media::constantBytes(constants));
    if (n < 1)
        return FilterPass::drawWith(place, commonResource->plain, *image, w, h, Media::constantBytes(constants), {});
    const auto mask
        = FilterPass::drawWith(place, commonResource->mask, *image, w, h, Media::constantBytes(constants), {});
    const auto rows
        = FilterPass::drawWith(place, commonResource->rows, *mask, w, h, Media::constantBytes(constants), {});
    return FilterPass::drawWith(
        place, commonResource->eroded, *image, w, h, Media::constantBytes(constants), { rows->getTexture() });
}

} // namespace Effect
