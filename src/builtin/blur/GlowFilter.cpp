// The light is what the threshold keeps of the image; the soft shape blurs it twice at
// two ranges, the other shapes draw it out along lines through every pixel.
#include "builtin/blur/GlowFilter.h"

#include <algorithm>
#include <cmath>

#include "builtin/common/BuiltinShaders.h"
#include "builtin/common/FilterPass.h"
#include "builtin/common/RegisteredEffect.h"
#include "catalogue/ChoiceLists.h"
#include "effect/context/VideoContext.h"
#include "foundation/EffectOptionTables.h"
#include "foundation/Exception.h"
#include "media/ComputePass.h"
#include "media/ShaderSet.h"

namespace Effect {

namespace {
constexpr const char* place = "Effect::GlowFilter::filterVideo";
constexpr double degree = 0.017453292519943295;
constexpr int additive = 12; // colour ONE + ONE, alpha ONE + INV_SRC_ALPHA
constexpr int addOver = 13; // colour ONE + ONE, alpha INV_DEST_ALPHA + ONE
constexpr int tint = 15; // source × destination alpha
// Rows of the glow one thread of the streaks' compute pass sums (STREAK_ROWS).
constexpr uint32_t streakRows = 4;

// Draws image onto target centred, with the blend entry.
void addCentred(Media::ResourceBuffer& target, const Media::ResourceBuffer& image, int blend)
{
    FilterPass::place(place, target, image,
        (static_cast<int32_t>(target.width) - static_cast<int32_t>(image.width)) / 2,
        (static_cast<int32_t>(target.height) - static_cast<int32_t>(image.height)) / 2, blend);
}
} // namespace

GlowFilter::CommonResource::CommonResource()
{
    BuiltinShaders::load("Effect::GlowFilter::CommonResource::CommonResource",
        { { streak, "GlowStreak" }, { streakRows, "GlowStreakRows" } });
}

GlowFilter::GlowFilter()
    : ImageFilter(L"グロー", L"光効果", FilterObject::accepted)
{
}

std::shared_ptr<EffectItemSelect::SharedList> GlowFilter::shapeList()
{
    return ChoiceLists::fromTable(System::EffectOptions::glowShape);
}

void GlowFilter::createCommonResource()
{
    SharedResourceEffect::createCommonResource();
    blur_.resolve();
}

void GlowFilter::shareResource(EffectBase& prototype)
{
    SharedResourceEffect::shareResource(prototype);
    blur_.share(dynamic_cast<GlowFilter&>(prototype).blur_);
}

bool GlowFilter::addStreak(Media::ResourceBuffer& glow, const Media::ResourceBuffer& light,
    const Media::ResourceBuffer* bordered, int32_t border, bool first, double length, double stretch, double degrees)
{
    if (!(length > 0))
        return false;
    // A streak longer than the image reaches no further light, so it takes no more taps.
    auto n = static_cast<int32_t>(
        std::ceil(std::min(length, std::hypot(static_cast<double>(light.width), static_cast<double>(light.height)))));
    if (n < 6)
        n = 5;
    const double a = degrees * degree;
    const float offset[2]
        = { static_cast<float>((static_cast<int32_t>(light.width) - static_cast<int32_t>(glow.width)) / 2),
              static_cast<float>((static_cast<int32_t>(light.height) - static_cast<int32_t>(glow.height)) / 2) };
    const float step[2]
        = { static_cast<float>(-std::sin(a) * length / n), static_cast<float>(std::cos(a) * length / n) };
    if (!bordered) {
        const struct {
            float offset[2];
            float step[2];
            float stepRatio;
            int32_t sampleNum;
        } constants { { offset[0], offset[1] }, { step[0], step[1] }, static_cast<float>(stretch), n };
        FilterPass::drawOnto(place, commonResource->streak, glow, &light, additive, Media::constantBytes(constants));
        return true;
    }
    const struct {
        int32_t origin[2];
        float step[2];
        float stepRatio;
        int32_t sampleNum;
        int32_t adding;
    } constants { { static_cast<int32_t>(offset[0]) + border, static_cast<int32_t>(offset[1]) + border },
        { step[0], step[1] }, static_cast<float>(stretch), n, first ? 0 : 1 };
    glow.ownTexture();
    Media::runComputePass({
        .place = place,
        .shader = &commonResource->streakRows,
        .storage = { { 0, glow.getTexture() }, { 1, bordered->getTexture() } },
        .constantValues = { { 0, Media::constantBytes(constants) } },
        .groupsX = (glow.width + 63) / 64,
        .groupsY = (glow.height + streakRows - 1) / streakRows,
    });
    return true;
}

std::unique_ptr<Media::ResourceBuffer> GlowFilter::filterImage(
    RenderContext& section, std::unique_ptr<Media::ResourceBuffer> image)
{
    Shader::ShaderSet& set = FilterPass::shaderSet(place, *image);
    BokashiFilter& blur = blur_.get();
    const int form = shape.value;
    auto l = static_cast<float>(strength.getValue(section) * 0.01 * 32);
    if (form == shapeSoft)
        l *= 4;
    const float extract[3] = { static_cast<float>(threshold.getValue(section) * 0.01), l, l };
    auto light
        = FilterPass::draw(place, set.lumaThreshold, *image, image->width, image->height, extract, sizeof extract);
    if (!lightColor.unspecified) {
        const auto c = lightColor.getColor(section);
        FilterPass::drawOnto(place, set.fillColor, *light, nullptr, tint, Media::constantBytes(c));
    }

    const auto d = static_cast<int32_t>(std::round(spread.getValue(section)));
    const bool grow = !keepSize.value && !VideoContext::of(section).keepSize;
    const uint32_t growth = grow ? 2 * static_cast<uint32_t>(d) : 0;
    const uint32_t glowWidth = image->width + growth, glowHeight = image->height + growth;
    const double j = d, stretch = ratio.getValue(section) * 0.01, m = stretch * j, n = angle.getValue(section);
    const int edgeMode = grow ? BokashiFilter::edgeGrow : BokashiFilter::edgeTransparent;
    // The streaks of a working-format light are compute passes that read it with a
    // transparent border as wide as a tap reaches beyond it from the glow's edge (the
    // growth, then a streak's whole length, which no streak's length exceeds, and a texel
    // for the rounding of the taps), so that no tap needs a test. The first writes every
    // pixel of the glow: it needs no clear, which the rasteriser would still be filling
    // while the compute pass ran.
    std::unique_ptr<Media::ResourceBuffer> glow, bordered;
    const int32_t border = static_cast<int32_t>(growth / 2) + std::max(d, 0) + 1;
    if (form != shapeSoft && FilterPass::computable(*light)) {
        bordered = light->createOffsetCopy(light->width + 2 * border, light->height + 2 * border, border, border);
        glow = Media::ResourceBuffer::createForOverwrite(glowWidth, glowHeight, Media::PixelFormat::rgba16Float);
    } else {
        glow = std::make_unique<Media::ResourceBuffer>(glowWidth, glowHeight);
        glow->clear(0, 0, 0, 0);
    }
    bool drawn = false;
    const auto addStreak = [&](double length, double stretch, double degrees) {
        drawn = GlowFilter::addStreak(*glow, *light, bordered.get(), border, !drawn, length, stretch, degrees) || drawn;
    };
    switch (form) {
    case shapeSoft: {
        auto once = blur.blur(std::move(light), d / 2, 0, edgeMode);
        addCentred(*glow, *once, additive);
        const auto twice = blur.blurOnce(std::move(once), d - d / 2, edgeMode);
        addCentred(*glow, *twice, additive);
        break;
    }
    case 1:
        addStreak(j, 1, n);
        addStreak(m, 1, n + 90);
        break;
    case 2:
        for (const double turn : { 0.0, 120.0, -120.0 })
            addStreak(j, stretch, n + turn);
        break;
    case 3:
        addStreak(j, 1, n);
        addStreak(m, 1, n + 45);
        addStreak(j, 1, n + 90);
        addStreak(m, 1, n - 45);
        break;
    case 4:
        for (int k = 0; k < 5; ++k)
            addStreak(j, stretch, n + 72 * k);
        break;
    case 5:
        for (int k = 0; k < 6; ++k)
            addStreak(k % 2 ? m : j, 1, n + 30 * k);
        break;
    case shapeLine:
        addStreak(m, 1, n + 90);
        break;
    default:
        break;
    }

    if (bordered && !drawn)
        glow->clear(0, 0, 0, 0);

    const auto soft = static_cast<int32_t>(std::round(softness.getValue(section)));
    if (soft > 0)
        glow = blur.blurOnce(std::move(glow), soft, edgeMode);
    if (!lightOnly.value)
        addCentred(*glow, *image, addOver);
    return glow;
}

} // namespace Effect
