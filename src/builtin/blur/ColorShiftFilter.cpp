// The "A" kinds fade the shifted colours with the mean alpha of the three samples, the
// "B" kinds keep their full strength over the transparent fringe. A shift by whole
// pixels (any width along the axes, the default among them) reads single texels: linear
// sampling there weighs one texel fully, at four times the reads. On working-format
// images that shift runs as a compute pass (see PixelRows.hlsli).
#include "builtin/blur/ColorShiftFilter.h"

#include <algorithm>
#include <cmath>

#include "builtin/common/BuiltinShaders.h"
#include "builtin/common/FilterPass.h"
#include "catalogue/ChoiceLists.h"
#include "effect/context/VideoContext.h"
#include "foundation/EffectOptionTables.h"
#include "foundation/Singleton.h"
#include "media/SamplerStateList.h"

namespace Effect {

namespace {

struct Constants {
    float inverseSize[2], offset[2], offsetR[2], offsetG[2], offsetB[2];
    float alpha;
    int32_t mode;
};
static_assert(sizeof(Constants) == 48);

struct WholeConstants {
    int32_t offset[2], offsetR[2], offsetG[2], offsetB[2];
    float alpha;
    int32_t mode;
    float pad[2];
};
static_assert(sizeof(WholeConstants) == 48);

// The compute form's: the plus channel's shift alone, the minus channel's is its opposite.
struct WholeRowsConstants {
    int32_t offset[2], shift[2];
    int32_t pair;
    float alpha;
    int32_t mode;
    float pad;
};
static_assert(sizeof(WholeRowsConstants) == 32);

// Closer than this to a whole pixel, a linear sample differs from the texel by less than
// the sampler's own weight steps.
constexpr float wholeWithin = 1e-3f;

bool whole(float v) { return std::fabs(v - std::round(v)) < wholeWithin; }
} // namespace

ColorShiftFilter::CommonResource::CommonResource()
{
    BuiltinShaders::load("Effect::ColorShiftFilter::CommonResource::CommonResource",
        { { shift, "ColorShift" }, { wholeShift, "ColorShiftWhole" }, { wholeShiftRows, "ColorShiftWholeRows" } });
}

ColorShiftFilter::ColorShiftFilter()
    : ImageFilter(L"色ずれ", L"光効果", FilterObject::accepted)
    , kind(items, L"色ずれの種類", 0, ChoiceLists::fromTable(System::EffectOptions::colorShiftPair))
{
}

ColorShiftFilter::Image ColorShiftFilter::filterImage(RenderContext& section, Image image)
{
    if (kind.value < 0 || kind.value > 5)
        return image;
    const auto theta = static_cast<float>(angle.getValue(section) * 3.14159265358979323846 / 180);
    const auto length = static_cast<float>(width.getValue(section));
    const float dx = -std::sin(theta) * length, dy = std::cos(theta) * length;
    int mx = 0, my = 0;
    if (!VideoContext::of(section).keepSize) {
        mx = static_cast<int>(std::ceil(std::fabs(dx) - 0.001f));
        my = static_cast<int>(std::ceil(std::fabs(dy) - 0.001f));
    }
    const uint32_t w = image->width, h = image->height;
    // The growth stays symmetric within the largest side an image may take.
    constexpr auto largest = static_cast<int>(Media::ResourceBuffer::maxSize);
    mx = std::min(mx, (largest - static_cast<int>(w)) / 2);
    my = std::min(my, (largest - static_cast<int>(h)) / 2);
    const auto alpha = static_cast<float>(strength.getValue(section) / 100);
    // Each channel's shift in pixels: two of them move apart along the angle.
    float shifts[3][2] = {};
    const int plus[3] = { 0, 0, 1 }, minus[3] = { 1, 2, 2 };
    const int pair = kind.value % 3;
    shifts[plus[pair]][0] = dx;
    shifts[plus[pair]][1] = dy;
    shifts[minus[pair]][0] = -dx;
    shifts[minus[pair]][1] = -dy;
    const uint32_t targetWidth = w + 2 * static_cast<uint32_t>(mx), targetHeight = h + 2 * static_cast<uint32_t>(my);
    if (whole(dx) && whole(dy) && FilterPass::computable(*image)) {
        WholeRowsConstants c {};
        c.offset[0] = -mx;
        c.offset[1] = -my;
        c.shift[0] = static_cast<int32_t>(std::lround(dx));
        c.shift[1] = static_cast<int32_t>(std::lround(dy));
        c.pair = pair;
        c.alpha = alpha;
        c.mode = kind.value / 3;
        return FilterPass::computeRows(filterVideoPlace(), commonResource->wholeShiftRows, *image, targetWidth,
            targetHeight, Media::constantBytes(c));
    }
    if (whole(dx) && whole(dy)) {
        WholeConstants c {};
        c.offset[0] = -mx;
        c.offset[1] = -my;
        int32_t* const offsets[3] = { c.offsetR, c.offsetG, c.offsetB };
        for (int channel = 0; channel < 3; ++channel)
            for (int axis = 0; axis < 2; ++axis)
                offsets[channel][axis] = static_cast<int32_t>(std::lround(shifts[channel][axis]));
        c.alpha = alpha;
        c.mode = kind.value / 3;
        return FilterPass::drawWith(filterVideoPlace(), commonResource->wholeShift, *image, targetWidth, targetHeight,
            Media::constantBytes(c), {});
    }
    const float fw = static_cast<float>(w), fh = static_cast<float>(h);
    Constants c {};
    c.inverseSize[0] = 1 / fw;
    c.inverseSize[1] = 1 / fh;
    c.offset[0] = static_cast<float>(-mx);
    c.offset[1] = static_cast<float>(-my);
    float* const offsets[3] = { c.offsetR, c.offsetG, c.offsetB };
    for (int channel = 0; channel < 3; ++channel) {
        offsets[channel][0] = shifts[channel][0] / fw;
        offsets[channel][1] = shifts[channel][1] / fh;
    }
    c.alpha = alpha;
    c.mode = kind.value / 3;
    auto& samplers = System::Singleton<Shader::SamplerStateList>::getInstance();
    return FilterPass::drawWith(filterVideoPlace(), commonResource->shift, *image, targetWidth, targetHeight,
        Media::constantBytes(c), {}, samplers.get(Shader::linearTransparentBorder));
}

} // namespace Effect
