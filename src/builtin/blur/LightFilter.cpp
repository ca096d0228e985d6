// Both lights are box averages of the alpha in the light colour: centred on the pixel
// for the light inside, ending at it (which grows the image) for the glow outside.
#include "builtin/blur/LightFilter.h"

#include <cmath>

#include "builtin/common/BuiltinShaders.h"
#include "builtin/common/FilterPass.h"

namespace Effect {

namespace {
constexpr const char* place = "Effect::LightFilter::filterVideo";
constexpr int over = 0;
constexpr int lightOnOpaque = 19; // colour × destination alpha + destination, alpha kept

struct Constants {
    float color[4];
    int32_t range;
    float divive;
    float unused[2];
};
} // namespace

LightFilter::CommonResource::CommonResource()
{
    BuiltinShaders::load("Effect::LightFilter::CommonResource::CommonResource",
        { { outerHorizontal, "LightOuterHorizontal" }, { outerVertical, "LightOuterVertical" },
            { innerHorizontal, "LightInnerHorizontal" }, { innerVertical, "LightInnerVertical" },
            { backVertical, "LightBackVertical" } });
}

LightFilter::LightFilter()
    : ImageFilter(L"ライト", L"光効果", FilterObject::refused)
{
}

std::unique_ptr<Media::ResourceBuffer> LightFilter::filterImage(
    RenderContext& section, std::unique_ptr<Media::ResourceBuffer> image)
{
    const double c = strength.getValue(section) * 0.01;
    const auto r = static_cast<int32_t>(std::round(spread.getValue(section)));
    const double h = ratio.getValue(section) * 0.01;
    const double inner = h > 0 ? (1 - h) * c : c;
    const double outer = h < 0 ? c * (1 + h) : c;
    const auto colour = color.getColor(section);
    const float window = static_cast<float>(2 * r + 1);
    const auto constants = [&](double level) {
        return Media::constantBytes(Constants {
            { colour[0], colour[1], colour[2], colour[3] }, r, static_cast<float>(level) / window, { 0, 0 } });
    };
    const uint32_t w = image->width, ht = image->height;
    if (inner > 0) {
        const auto lit = FilterPass::drawWith(place,
            backlight.value ? commonResource->backVertical : commonResource->innerVertical, *image, w, ht, constants(1),
            {});
        FilterPass::drawOnto(place, commonResource->innerHorizontal, *image, lit.get(), lightOnOpaque,
            constants(backlight.value ? inner : inner / 2));
    }
    if (outer > 0) {
        const auto grown = 2 * static_cast<uint32_t>(r);
        const auto columns
            = FilterPass::drawWith(place, commonResource->outerVertical, *image, w, ht + grown, constants(1), {});
        auto glow = FilterPass::drawWith(
            place, commonResource->outerHorizontal, *columns, w + grown, ht + grown, constants(outer), {});
        FilterPass::place(place, *glow, *image, r, r, over);
        return glow;
    }
    return image;
}

} // namespace Effect
