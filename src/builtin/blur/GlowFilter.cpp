// The light is what the threshold keeps of the image; the soft shape blurs it twice at
// two ranges, the other shapes draw it out along lines through every pixel.
#include "builtin/blur/GlowFilter.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <utility>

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
// Rows of the glow one thread of the streaks' compute pass sums (STREAK_ROWS), and the
// columns of its group.
constexpr uint32_t streakRows = 4, streakColumns = 64;

// The quotient rounded down, for boxes that start before the image.
int32_t floorDiv(int32_t a, int32_t b) { return a >= 0 ? a / b : -((-a + b - 1) / b); }

// The lowest and the highest offset, on one axis, of the taps floor(0.5 + i * step) for i
// below n, forward along step and back along back, worked out as the streak pass does,
// widened by a texel each way for its rounding.
std::pair<int32_t, int32_t> reachOf(float step, float back, int32_t n)
{
    int32_t lowest = 0, highest = 0;
    for (int32_t i = 1; i < n; ++i)
        for (const float s : { step, back }) {
            const auto offset = static_cast<int32_t>(std::floor(0.5f + static_cast<float>(i) * s));
            lowest = std::min(lowest, offset);
            highest = std::max(highest, offset);
        }
    return { lowest - 1, highest + 1 };
}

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
        { { streak, "GlowStreak" }, { streakRows, "GlowStreakRows" }, { lightRange, "GlowLightRange" } });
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

void GlowFilter::rangeOf(Media::ResourceBuffer& low, Media::ResourceBuffer& high,
    const Media::ResourceBuffer& lowSource, const Media::ResourceBuffer& highSource, const int32_t (&box)[6])
{
    low.ownTexture();
    high.ownTexture();
    Media::runComputePass({
        .place = place,
        .shader = &commonResource->lightRange,
        .storage = { { 0, low.getTexture() }, { 1, lowSource.getTexture() }, { 2, highSource.getTexture() },
            { 3, high.getTexture() } },
        .constantValues = { { 0, Media::constantBytes(box) } },
        .groupsX = (low.width + 63) / 64,
        .groupsY = low.height,
    });
}

GlowFilter::BorderedLight GlowFilter::borderedLight(const Media::ResourceBuffer& light, int32_t border)
{
    BorderedLight bordered;
    bordered.border = border;
    bordered.light = light.createOffsetCopy(light.width + 2 * border, light.height + 2 * border, border, border);
    constexpr int32_t w = BorderedLight::blockWidth, h = BorderedLight::blockHeight;
    const auto blocks = [&] {
        return Media::ResourceBuffer::createForOverwrite(
            (bordered.light->width + w - 1) / w, (bordered.light->height + h - 1) / h, Media::PixelFormat::rgba16Float);
    };
    bordered.blockLow = blocks();
    bordered.blockHigh = blocks();
    rangeOf(*bordered.blockLow, *bordered.blockHigh, *bordered.light, *bordered.light, { w, h, 0, 0, w - 1, h - 1 });
    return bordered;
}

bool GlowFilter::addStreak(Media::ResourceBuffer& glow, const Media::ResourceBuffer& light,
    const BorderedLight* bordered, bool first, double length, double stretch, double degrees)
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
    const int32_t origin[2]
        = { static_cast<int32_t>(offset[0]) + bordered->border, static_cast<int32_t>(offset[1]) + bordered->border };
    const uint32_t groupsX = (glow.width + streakColumns - 1) / streakColumns;
    const uint32_t groupsY = (glow.height + streakRows - 1) / streakRows;
    // The light each group's taps reach, in blocks: a group's box of pixels moved by the
    // taps' lowest and highest offsets.
    const auto stretched = static_cast<float>(stretch);
    const auto [lowX, highX] = reachOf(step[0], -step[0] * stretched, n);
    const auto [lowY, highY] = reachOf(step[1], -step[1] * stretched, n);
    constexpr int32_t w = BorderedLight::blockWidth, h = BorderedLight::blockHeight;
    static_assert(streakColumns % w == 0 && streakRows % h == 0, "a group covers whole blocks");
    const int32_t columns = streakColumns, rows = streakRows;
    auto tileLow = Media::ResourceBuffer::createForOverwrite(groupsX, groupsY, Media::PixelFormat::rgba16Float);
    auto tileHigh = Media::ResourceBuffer::createForOverwrite(groupsX, groupsY, Media::PixelFormat::rgba16Float);
    rangeOf(*tileLow, *tileHigh, *bordered->blockLow, *bordered->blockHigh,
        { columns / w, rows / h, floorDiv(origin[0] + lowX, w), floorDiv(origin[1] + lowY, h),
            floorDiv(columns - 1 + origin[0] + highX, w), floorDiv(rows - 1 + origin[1] + highY, h) });

    const struct {
        int32_t origin[2];
        float step[2];
        float stepRatio;
        int32_t sampleNum;
        int32_t adding;
    } constants { { origin[0], origin[1] }, { step[0], step[1] }, stretched, n, first ? 0 : 1 };
    glow.ownTexture();
    Media::runComputePass({
        .place = place,
        .shader = &commonResource->streakRows,
        .storage = { { 0, glow.getTexture() }, { 1, bordered->light->getTexture() }, { 2, tileLow->getTexture() },
            { 3, tileHigh->getTexture() } },
        .constantValues = { { 0, Media::constantBytes(constants) } },
        .groupsX = groupsX,
        .groupsY = groupsY,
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
    std::unique_ptr<Media::ResourceBuffer> glow;
    std::optional<BorderedLight> bordered;
    if (form != shapeSoft && FilterPass::computable(*light)) {
        bordered = borderedLight(*light, static_cast<int32_t>(growth / 2) + std::max(d, 0) + 1);
        glow = Media::ResourceBuffer::createForOverwrite(glowWidth, glowHeight, Media::PixelFormat::rgba16Float);
    } else {
        glow = std::make_unique<Media::ResourceBuffer>(glowWidth, glowHeight);
        glow->clear(0, 0, 0, 0);
    }
    bool drawn = false;
    const auto addStreak = [&](double length, double stretch, double degrees) {
        drawn = GlowFilter::addStreak(*glow, *light, bordered ? &*bordered : nullptr, !drawn, length, stretch, degrees)
            || drawn;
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
