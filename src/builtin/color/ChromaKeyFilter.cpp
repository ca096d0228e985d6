// Hue is measured as atan2(V, U) / pi, so hue distances run 0..1 around the circle;
// a key without chroma gets a tiny saturation rather than a division by zero.
#include "builtin/color/ChromaKeyFilter.h"

#include <algorithm>
#include <cmath>

#include "builtin/common/BuiltinShaders.h"
#include "builtin/common/FilterPass.h"

namespace Effect {

namespace {
constexpr const char* place = "Effect::ChromaKeyFilter::filterVideo";
static_assert(sizeof(ChromaKeyFilter::Constants) == 48);
} // namespace

ChromaKeyFilter::CommonResource::CommonResource()
{
    constexpr const char* loadPlace = "Effect::ChromaKeyFilter::CommonResource::CommonResource";
    BuiltinShaders::load(difference, "ChromaKeyDifference", loadPlace);
    BuiltinShaders::load(plain, "ChromaKeyPlain", loadPlace);
    BuiltinShaders::load(eroded, "ChromaKeyEroded", loadPlace);
    BuiltinShaders::load(erodedOne, "ChromaKeyErodedOne", loadPlace);
}

ChromaKeyFilter::ChromaKeyFilter()
    : EffectBase(L"クロマキー", typeFilter, mediaVideo, mediaVideo, L"抽出")
{
}

std::shared_ptr<EffectBase> ChromaKeyFilter::createInstance() { return std::make_shared<ChromaKeyFilter>(); }

void ChromaKeyFilter::createCommonResource() { commonResource = std::make_shared<CommonResource>(); }

void ChromaKeyFilter::shareResource(EffectBase& prototype)
{
    commonResource = dynamic_cast<ChromaKeyFilter&>(prototype).commonResource;
}

ChromaKeyFilter::Constants ChromaKeyFilter::constantsFor(
    std::array<float, 3> c, double hueRange, double saturationRange, int edge, bool correct, bool transparent)
{
    const float u = -0.169f * c[0] - 0.331f * c[1] + 0.5f * c[2];
    const float v = 0.5f * c[0] - 0.419f * c[1] - 0.081f * c[2];
    Constants k {};
    k.keyH = static_cast<float>(std::atan2(v, u) / 3.14159265358979323846);
    k.keyS = std::max(std::hypot(v, u), 0.001f);
    k.lenH = static_cast<float>(hueRange / 256);
    k.lenS = static_cast<float>(saturationRange) * k.keyS / 256;
    k.keyU = u;
    k.keyV = v;
    k.range = edge;
    k.divie = 1.0f / static_cast<float>((2 * edge + 1) * (2 * edge + 1));
    k.correct = correct ? 1.0f : 0.0f;
    k.transparent = transparent ? 0.0f : 1.0f;
    return k;
}

std::unique_ptr<Media::ResourceBuffer> ChromaKeyFilter::makeDifferenceMap(
    Media::PixelShader& difference, const Media::ResourceBuffer& source, const Constants& constants)
{
    return FilterPass::drawWith(
        place, difference, source, source.width, source.height, Media::constantBytes(constants), {});
}

std::unique_ptr<Media::ResourceBuffer> ChromaKeyFilter::filterVideo(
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
    const Constants constants = constantsFor({ colour[0], colour[1], colour[2] }, hueRange.getValue(section),
        saturationRange.getValue(section), n, colorCorrection.value != 0, transparencyCorrection.value != 0);
    if (n < 1)
        return FilterPass::drawWith(
            place, commonResource->plain, *image, image->width, image->height, Media::constantBytes(constants), {});
    // The erosion reads the difference of every pixel around: it comes from a map.
    const auto map = makeDifferenceMap(commonResource->difference, *image, constants);
    return FilterPass::drawWith(place, n == 1 ? commonResource->erodedOne : commonResource->eroded, *image,
        image->width, image->height, Media::constantBytes(constants), { map->getTexture() });
}

} // namespace Effect
