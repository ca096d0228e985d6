// The "A" kinds fade the shifted colours with the mean alpha of the three samples, the
// "B" kinds keep their full strength over the transparent fringe.
#include "builtin/ColorShiftFilter.h"

#include <algorithm>
#include <cmath>

#include "builtin/BuiltinShaders.h"
#include "builtin/FilterPass.h"
#include "catalogue/ChoiceLists.h"
#include "effect/context/VideoContext.h"
#include "foundation/EffectOptionTables.h"
#include "foundation/Singleton.h"
#include "media/SamplerStateList.h"

namespace Effect {

namespace {
// Draws a picture with two of its colour channels displaced in opposite directions along an angle.
// filterVideo turns the angle and width items into a pixel displacement, enlarges the output to
// hold it unless the size must be kept, and fills one constant block for a single shader pass. The
// shader lives in a common resource that is created on first use under the resource lock, or taken
// over from a prototype through shareResource.
constexpr const char* place = "Effect::ColorShiftFilter::filterVideo";
// The shared sampler list's linear entry whose border is transparent.
constexpr int linearTransparentBorder = 0;

// The order and types must match the shader's constant block. Two float pairs fill one 16-byte
// register, and the last pair shares its register with alpha and mode, so no pair straddles a
// boundary.
struct Constants {
    float inverseSize[2], offset[2], offsetR[2], offsetG[2], offsetB[2];
    float alpha;
    int32_t mode;
};
// Five float pairs (40 bytes) and two 4-byte values make 48, a whole number of 16-byte registers,
// so no padding is needed.
static_assert(sizeof(Constants) == 48);
} // namespace

ColorShiftFilter::CommonResource::CommonResource()
{
    BuiltinShaders::load(shift, "ColorShift", "Effect::ColorShiftFilter::CommonResource::CommonResource");
}

ColorShiftFilter::ColorShiftFilter()
    : EffectBase(L"色ずれ", typeFilter, mediaVideo, mediaVideo, L"光効果")
    , kind(items, L"色ずれの種類", 0, ChoiceLists::fromTable(System::EffectOptions::colorShiftPair))
{
    filterObjectCapable = 1;
}

std::shared_ptr<EffectBase> ColorShiftFilter::createInstance() { return std::make_shared<ColorShiftFilter>(); }

void ColorShiftFilter::createCommonResource() { commonResource = std::make_shared<CommonResource>(); }

// The cast is to a reference, so a prototype of another class throws std::bad_cast. A prototype
// that has no resource yet passes on null, and filterVideo then creates one for this instance.
void ColorShiftFilter::shareResource(EffectBase& prototype)
{
    commonResource = dynamic_cast<ColorShiftFilter&>(prototype).commonResource;
}

std::unique_ptr<Media::ResourceBuffer> ColorShiftFilter::filterVideo(
    RenderContext& section, std::unique_ptr<Media::ResourceBuffer> image)
{
    // The kind is used below to choose from three-entry arrays, so a number outside 0 to 5 returns
    // the picture unchanged.
    if (!image || !image->getTexture() || kind.value < 0 || kind.value > 5)
        return image;
    {
        // The lock joins the test and the creation, so that two threads cannot both find the
        // resource missing and build it twice.
        std::lock_guard<std::recursive_mutex> hold(resourceLock());
        if (!commonResource)
            createCommonResource();
    }
    const auto theta = static_cast<float>(angle.getValue(section) * 3.14159265358979323846 / 180);
    const auto length = static_cast<float>(width.getValue(section));
    // Angle 0 gives a purely vertical displacement: a width of 5 yields dx 0 and dy 5. At 90
    // degrees it becomes dx -5 and dy about 0.
    const float dx = -std::sin(theta) * length, dy = std::cos(theta) * length;
    int mx = 0, my = 0;
    if (!VideoContext::of(section).keepSize) {
        // The 0.001 absorbs rounding errors of sine and cosine. At 90 degrees dy is a tiny
        // non-zero number, and a plain ceil would add a whole pixel on both sides for it.
        mx = static_cast<int>(std::ceil(std::fabs(dx) - 0.001f));
        my = static_cast<int>(std::ceil(std::fabs(dy) - 0.001f));
    }
    const uint32_t w = image->width, h = image->height;
    // The growth stays symmetric within the largest side an image may take.
    constexpr auto largest = static_cast<int>(Media::ResourceBuffer::maxSize);
    // Halving the remaining room keeps both margins equal: with 5 pixels left, each side gets at
    // most 2.
    mx = std::min(mx, (largest - static_cast<int>(w)) / 2);
    my = std::min(my, (largest - static_cast<int>(h)) / 2);
    const float fw = static_cast<float>(w), fh = static_cast<float>(h);
    // The channel offsets are fractions of the source size, not pixels: a dx of -10 on a 200 pixel
    // wide picture becomes -0.05.
    const float ex = dx / fw, ey = dy / fh;
    Constants c {};
    c.inverseSize[0] = 1 / fw;
    c.inverseSize[1] = 1 / fh;
    // The output begins mx and my pixels before the source, hence the negative origin.
    c.offset[0] = static_cast<float>(-mx);
    c.offset[1] = static_cast<float>(-my);
    c.alpha = static_cast<float>(strength.getValue(section) / 100);
    // The six kinds are two modes of three channel pairs. Kind 4 gives mode 1 and pair 1, so red
    // gets the positive offset, blue the negative one, and green keeps the zero from the
    // initialiser.
    c.mode = kind.value / 3;
    float* const plus[3] = { c.offsetR, c.offsetR, c.offsetG };
    float* const minus[3] = { c.offsetG, c.offsetB, c.offsetB };
    const int pair = kind.value % 3;
    plus[pair][0] = ex;
    plus[pair][1] = ey;
    minus[pair][0] = -ex;
    minus[pair][1] = -ey;
    auto& samplers = System::Singleton<Shader::SamplerStateList>::getInstance();
    return FilterPass::drawWith(place, commonResource->shift, *image, w + 2 * static_cast<uint32_t>(mx),
        h + 2 * static_cast<uint32_t>(my), Media::constantBytes(c), {}, samplers.get(linearTransparentBorder));
}

} // namespace Effect
