// Both lights are box averages of the alpha in the light colour: centred on the pixel
// for the light inside, ending at it (which grows the image) for the glow outside. The
// boxes are the box blur's own passes, whose running sums cost the same at any spread;
// the alpha they average is then turned into the light in one more pass.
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
    float level;
    float unused[3];
};
} // namespace

LightFilter::CommonResource::CommonResource()
{
    BuiltinShaders::load("Effect::LightFilter::CommonResource::CommonResource",
        { { fromAlpha, "LightFromAlpha" }, { transparency, "LightTransparency" } });
}

LightFilter::LightFilter()
    : ImageFilter(L"ライト", L"光効果", FilterObject::refused)
{
}

void LightFilter::createCommonResource()
{
    SharedResourceEffect::createCommonResource();
    blur_.resolve();
}

void LightFilter::shareResource(EffectBase& prototype)
{
    SharedResourceEffect::shareResource(prototype);
    blur_.share(dynamic_cast<LightFilter&>(prototype).blur_);
}

std::unique_ptr<Media::ResourceBuffer> LightFilter::filterImage(
    RenderContext& section, std::unique_ptr<Media::ResourceBuffer> image)
{
    const double c = strength.getValue(section) * 0.01;
    const auto r = static_cast<int>(std::round(spread.getValue(section)));
    const double h = ratio.getValue(section) * 0.01;
    const double inner = h > 0 ? (1 - h) * c : c;
    const double outer = h < 0 ? c * (1 + h) : c;
    const auto colour = color.getColor(section);
    const auto constants = [&](double level) {
        return Media::constantBytes(
            Constants { { colour[0], colour[1], colour[2], colour[3] }, static_cast<float>(level), { 0, 0, 0 } });
    };
    // Each blur takes a copy of the image, as the other effects that blur a picture they
    // keep do: the image may share its texture with a cache that other render workers
    // read, and a spread of 0 gives the copy back, onto which nothing is drawn.
    BokashiFilter& blur = blur_.get();
    constexpr auto form = BokashiFilter::PassForm::tiledLines;
    if (inner > 0) {
        // The light inside: the alpha averaged over the square centred on each pixel,
        // outside the image counting as transparent. The backlight averages the
        // transparency of the columns instead, so that it is strongest at the edges.
        std::unique_ptr<Media::ResourceBuffer> box;
        if (backlight.value) {
            const auto columns = blur.pass(image->clone(), r, BokashiFilter::edgeTransparent, true, form);
            auto transparency = FilterPass::drawWith(
                place, commonResource->transparency, *columns, columns->width, columns->height, {}, {});
            box = blur.pass(std::move(transparency), r, BokashiFilter::edgeTransparent, false, form);
        } else {
            box = blur.blurOnce(image->clone(), r, BokashiFilter::edgeTransparent);
        }
        FilterPass::drawOnto(place, commonResource->fromAlpha, *image, box.get(), lightOnOpaque,
            constants(backlight.value ? inner : inner / 2));
    }
    if (outer > 0) {
        // The glow: the alpha averaged over the square ending at each pixel, which grows
        // the image by the spread on every side; the lit source goes over it.
        const auto box = blur.blurOnce(image->clone(), r, BokashiFilter::edgeGrow);
        auto glow = FilterPass::drawWith(
            place, commonResource->fromAlpha, *box, box->width, box->height, constants(outer), {});
        FilterPass::place(place, *glow, *image, r, r, over);
        return glow;
    }
    return image;
}

} // namespace Effect
