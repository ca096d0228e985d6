// The displacement map: the map rendered at its size, softened, and read by one pass
// that turns its red and green into a footprint of the source for every pixel.
#include "builtin/deformation/DisplacementFilter.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "builtin/blur/BokashiFilter.h"
#include "builtin/common/BuiltinShaders.h"
#include "builtin/common/FilterPass.h"
#include "builtin/common/ItemRefresh.h"
#include "builtin/common/RegisteredEffect.h"
#include "effect/context/VideoContext.h"
#include "foundation/FileName.h"
#include "foundation/Singleton.h"
#include "media/ComputePass.h"
#include "media/ResourceBuffer.h"
#include "media/SamplerStateList.h"

namespace Effect {

// Shifts, zooms or turns the pixels of an image by the colours of a second one, the map.
// filterImage renders the map, blurs it if asked, works out the extent it covers on the image and
// has constantsFor turn the items into shader constants. One pass then reads image and map
// together into a new image: a compute pass for the common unrotated case, a pixel pass otherwise.
// Settings that deform nothing, or a map that cannot be had, return the source untouched.
DisplacementFilter::CommonResource::CommonResource()
    : blur(registeredEffect<BokashiFilter>(L"ぼかし"))
{
    BuiltinShaders::load("Effect::DisplacementFilter::CommonResource::CommonResource",
        { { moveAndZoom, "Displacement" }, { rotate, "DisplacementRotate" }, { moveAndZoomRows, "DisplacementRows" } });
}

std::shared_ptr<EffectItemSelect::SharedList> DisplacementFilter::methodList()
{
    // The static makes one list that the effects share; its values are those constantsFor switches
    // on.
    static const auto list = EffectItemSelect::SharedList::of(
        { { moveDeformation, L"移動変形" }, { zoomDeformation, L"拡大変形" }, { rotateDeformation, L"回転変形" } });
    return list;
}

DisplacementFilter::DisplacementFilter()
    : ImageFilter(L"ディスプレイスメントマップ", L"変形", FilterObject::accepted)
{
    positionGroup = &group;
    // A change of method has to be announced, since it decides which items are shown; the call
    // below sets that state for the initial method.
    method.notifyChange = 1;
    updateItemState();
}

void DisplacementFilter::preInputVideo(RenderContext& section) { source.preloadSource(section); }

bool DisplacementFilter::onEvent(EffectEvent& event) { return ItemRefresh::onItemChanged(event); }

void DisplacementFilter::updateItemState()
{
    const int32_t m = method.value;
    moveX.visible = moveY.visible = m == moveDeformation ? 1 : 0;
    zoom.visible = zoomAspect.visible = m == zoomDeformation ? 1 : 0;
    turn.visible = m == rotateDeformation ? 1 : 0;
}

bool DisplacementFilter::isSupportedFile(const std::wstring& path)
{
    return System::FileName::findFilterIndex(InputSources::imageFilter(), path) != 0;
}

DisplacementFilter::Constants DisplacementFilter::constantsFor(
    RenderContext& section, uint32_t w, uint32_t h, double e, double f) const
{
    const auto theta = static_cast<float>(rotation.getValue(section) * std::numbers::pi / 180);
    Constants c {};
    // Adding the offset to a pixel position measures it from the map's centre: a width of 200 with
    // X 30 gives -130, so the centre lies at pixel 130.
    c.offset[0] = static_cast<float>(-(w / 2.0) - x.getValue(section));
    c.offset[1] = static_cast<float>(-(h / 2.0) - y.getValue(section));
    // The extents must not be 0; filterImage turns away the sizes and aspects that would make them
    // so.
    c.inverseMaskSize[0] = static_cast<float>(1 / e);
    c.inverseMaskSize[1] = static_cast<float>(1 / f);
    c.angleS = std::sin(theta);
    c.angleC = std::cos(theta);
    c.type = method.value;
    switch (method.value) {
    case moveDeformation:
        c.len[0] = static_cast<float>(2 * moveX.getValue(section));
        c.len[1] = static_cast<float>(2 * moveY.getValue(section));
        break;
    case zoomDeformation: {
        const double v = zoom.getValue(section) / 100;
        const double r = zoomAspect.getValue(section) / 100;
        // The aspect weakens one axis only: a positive one the horizontal, a negative one the
        // vertical. Zoom 100 with aspect 50 gives gx 0.5 and gy 1, hence strengths of about -0.67
        // and -1. Both branches of strength meet at 0, and growth never passes -2 however large
        // the zoom.
        const double gx = r > 0 ? v * (1 - r) : v;
        const double gy = r < 0 ? v * (1 + r) : v;
        // Growing spreads the source towards the centre, shrinking away from it.
        const auto strength = [](double g) { return g > 0 ? 2 / (g + 1) - 2 : -2 * g; };
        c.len[0] = static_cast<float>(strength(gx));
        c.len[1] = static_cast<float>(strength(gy));
        break;
    }
    case rotateDeformation:
        // Only the first component is used; the second stays 0 from the initialiser. A value of 25
        // gives -π.
        c.len[0] = static_cast<float>(turn.getValue(section) / 100 * -4 * std::numbers::pi);
        break;
    default:
        break;
    }
    return c;
}

DisplacementFilter::Image DisplacementFilter::filterImage(RenderContext& section, Image image)
{
    const auto s = static_cast<int>(std::round(size.getValue(section)));
    const double a = aspect.getValue(section) / 100;
    // An aspect of ±100 % would flatten the map to nothing and divide by 0 later. It does not
    // matter when the map is fitted to the image, as the aspect is then ignored.
    if (s <= 0 || (!fitImage.value && (a <= -1 || a >= 1)))
        return image;
    // The select offers three methods; a value from elsewhere deforms nothing.
    if (method.value < moveDeformation || method.value > rotateDeformation)
        return image;
    std::shared_ptr<Media::ResourceBuffer> map = source.renderMask(section, s, s);
    if (!map || !map->getTexture() || map->width == 0 || map->height == 0)
        return image;
    // Taken before the blur, which widens the map. A 200 map at size 200 has k 1; blurred by 5 it
    // is 210 wide and covers 210, so the figure keeps its scale. Measured afterwards, k would
    // shrink the figure.
    const double k = s / static_cast<double>(std::max(map->width, map->height));
    if (const auto b = static_cast<int>(std::round(blur.getValue(section))); b > 0) {
        // The blur consumes its image, and the map may be a cached picture.
        map = commonResource->blur->blur(map->clone(), b, 0, BokashiFilter::edgeGrow);
        if (!map)
            return image;
    }
    double e = image->width, f = image->height;
    if (!fitImage.value) {
        e = map->width * k;
        f = map->height * k;
        // As above, the aspect only ever shortens a side: 0.5 halves the width, -0.5 the height.
        if (a > 0)
            e *= 1 - a;
        if (a < 0)
            f *= 1 + a;
    }
    const Constants c = constantsFor(section, image->width, image->height, e, f);
    auto& samplers = System::Singleton<Shader::SamplerStateList>::getInstance();
    // The exact comparison holds for a rotation of 0. At 360 the rounded sine is not quite 0, so
    // the pixel pass runs.
    if (image->format == Media::PixelFormat::rgba16Float && method.value != rotateDeformation && c.angleS == 0
        && c.angleC == 1) {
        // As DisplacementRows.cs.hlsl cuts the work: 8 × 4 pixels a thread, 16 threads a group.
        auto result = Media::ResourceBuffer::createForOverwrite(image->width, image->height, image->format);
        // The result starts with undefined contents, so the group counts round up to cover the
        // last columns and rows: 1920 × 1080 takes 15 × 270 groups, and a width of 1921 takes 16.
        Media::runComputePass({
            .place = filterVideoPlace(),
            .shader = &commonResource->moveAndZoomRows,
            .storage = { { 0, result->getTexture() } },
            .textures = { { 0, image->getTexture() }, { 1, map->getTexture() } },
            .constantValues = { { 0, Media::constantBytes(c) } },
            .sampler = samplers.get(Shader::linearTransparentBorder),
            .groupsX = (image->width + 8 * 16 - 1) / (8 * 16),
            .groupsY = (image->height + 3) / 4,
        });
        return result;
    }
    Media::PixelShader& shader
        = method.value == rotateDeformation ? commonResource->rotate : commonResource->moveAndZoom;
    return FilterPass::drawWith(filterVideoPlace(), shader, *image, image->width, image->height,
        Media::constantBytes(c), { map->getTexture() }, samplers.get(Shader::linearTransparentBorder));
}

} // namespace Effect
