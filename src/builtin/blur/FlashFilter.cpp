// The flash is the zoom blur of "放射ブラー" at a fixed strength, so both share one shader.
#include "builtin/blur/FlashFilter.h"

#include <cmath>

#include "builtin/common/FilterPass.h"
#include "builtin/common/RegisteredEffect.h"
#include "catalogue/ChoiceLists.h"
#include "effect/context/VideoContext.h"
#include "foundation/EffectOptionTables.h"
#include "foundation/Exception.h"
#include "media/ShaderSet.h"

namespace Effect {

namespace {
constexpr const char* place = "Effect::FlashFilter::filterVideo";
constexpr int over = 0;
constexpr int fade = 8; // destination × source alpha
constexpr int addOver = 13;
constexpr int tint = 15;
constexpr double flashRange = 75;
} // namespace

FlashFilter::FlashFilter()
    : ImageFilter(L"閃光", L"光効果", FilterObject::accepted)
{
}

std::shared_ptr<EffectItemSelect::SharedList> FlashFilter::compositeList()
{
    return ChoiceLists::fromTable(System::EffectOptions::flashComposite);
}

// There is no shader of its own to make here, only the borrowed radial blur to look up.
void FlashFilter::createCommonResource() { radial_.resolve(); }

// Throws std::bad_cast if the prototype is not a FlashFilter.
void FlashFilter::shareResource(EffectBase& prototype) { radial_.share(dynamic_cast<FlashFilter&>(prototype).radial_); }

std::unique_ptr<Media::ResourceBuffer> FlashFilter::filterImage(
    RenderContext& section, std::unique_ptr<Media::ResourceBuffer> image)
{
    Shader::ShaderSet& set = FilterPass::shaderSet(place, *image);
    auto& video = VideoContext::of(section);
    const bool keep = keepSize.value || video.keepSize;
    // Filled in by radialBlur and used twice below: to move the drawing centre and to find the
    // object's place within the flash.
    float shift[2] = { 0, 0 };
    auto flash = radial_.get().radialBlur(*image, shift, flashRange, x.getValue(section), y.getValue(section), keep);
    video.drawRecord.cx += shift[0];
    video.drawRecord.cy += shift[1];
    // Without a chosen light colour the flash keeps the blurred image's own colours. The tint is
    // weighted by the flash's alpha, so it stays inside the flash's shape.
    if (!lightColor.unspecified)
        FilterPass::drawOnto(
            place, set.fillColor, *flash, nullptr, tint, Media::constantBytes(lightColor.getColor(section)));
    // Strength 50 gives k = 0.5, which scales all four channels alike; at 100 the pass would
    // change nothing and is skipped.
    const auto k = static_cast<float>(strength.getValue(section) * 0.01);
    if (k < 1) {
        const float level[4] = { k, k, k, k };
        FilterPass::drawOnto(place, set.fillColor, *flash, nullptr, fade, Media::constantBytes(level));
    }
    // The flash's corner measured from the object's, hence the negation when placing. For an image
    // 100 wide, a flash 140 wide and a shift of 10, ox is -20 - 10 = -30, so the object lands at
    // 30. Sizes become double first, as their unsigned difference would wrap.
    const auto ox = static_cast<int32_t>(std::round(
        (static_cast<double>(image->width) - static_cast<double>(flash->width)) / 2 - static_cast<double>(shift[0])));
    const auto oy = static_cast<int32_t>(std::round(
        (static_cast<double>(image->height) - static_cast<double>(flash->height)) / 2 - static_cast<double>(shift[1])));
    // In both cases the object is drawn onto the finished flash; the blend decides which looks
    // nearer. Adding lets the light shine through the object, while the plain blend lets the
    // object cover it. With flashOnly neither branch runs and the flash is returned alone.
    if (composite.value == flashFront)
        FilterPass::place(place, *flash, *image, -ox, -oy, addOver);
    else if (composite.value == flashBehind)
        FilterPass::place(place, *flash, *image, -ox, -oy, over);
    return flash;
}

} // namespace Effect
