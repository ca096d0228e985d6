// The gradient and its composite are one pass: the gradient of a pixel is worked out
// where it is laid over the image, so no gradient image is made. Working-format images
// under the plain over run as a compute pass (see PixelRows.hlsli).
#include "builtin/color/GradationFilter.h"

#include <cmath>

#include "builtin/common/BuiltinShaders.h"
#include "builtin/common/FilterPass.h"
#include "catalogue/ChoiceLists.h"
#include "effect/output/OutputShaderEffect.h"
#include "foundation/EffectOptionTables.h"

namespace Effect {

namespace {
// The shader reads this struct as b0, so its layout must follow the 16-byte registers: col0, col1,
// offset with direction, then range, type, alpha and blend, 4 × 16 = 64 bytes. A new or moved
// field has to change in the shaders too.
static_assert(sizeof(GradationFilter::Constants) == 64);

// Writes four floats to target. An unspecified item becomes four zeros, alpha included, which
// keeps it distinct from a chosen opaque black.
void put(float* target, const EffectItemColor& item, const RenderContext& section)
{
    if (item.unspecified) {
        target[0] = target[1] = target[2] = target[3] = 0;
        return;
    }
    const auto c = item.getColor(section);
    for (int i = 0; i < 4; ++i)
        target[i] = c[static_cast<size_t>(i)];
}
} // namespace

GradationFilter::CommonResource::CommonResource()
{
    BuiltinShaders::load("Effect::GradationFilter::CommonResource::CommonResource",
        { { gradient, "Gradation" }, { overRows, "GradationRows" } });
}

// Although blend and shape are initialised here, members are constructed in declaration order, so
// both still receive items between width and startColor.
GradationFilter::GradationFilter()
    : ImageFilter(L"グラデーション", L"色調整", FilterObject::accepted)
    , blend(items, L"合成モード", 0, OutputShaderEffect::blendModeList())
    , shape(items, L"形状", 0, ChoiceLists::fromTable(System::EffectOptions::gradationShape))
{
    // Bases are constructed before members, so the group's address is handed over here, in the
    // body, once the group exists.
    positionGroup = &group;
}

GradationFilter::Image GradationFilter::filterImage(RenderContext& section, Image image)
{
    Constants c {};
    put(c.col0, startColor, section);
    put(c.col1, endColor, section);
    // The negated centre in pixels from the left edge: a width of 1920 with 中心X at 100 gives
    // -1060. Dividing as float keeps the half pixel of odd sizes.
    c.offset[0] = -(static_cast<float>(image->width) / 2 + static_cast<float>(centreX.getValue(section)));
    c.offset[1] = -(static_cast<float>(image->height) / 2 + static_cast<float>(centreY.getValue(section)));
    const double a = angle.getValue(section) * 3.14159265358979323846 / 180;
    // A unit vector: 0 degrees gives (0, -1) and 90 degrees gives (1, 0).
    c.direction[0] = static_cast<float>(std::sin(a));
    c.direction[1] = static_cast<float>(-std::cos(a));
    c.type = shape.value;
    // Needs c.type set first. Shape 0 gets one more, so a 幅 of 100 becomes 101 and a 幅 of 0 still
    // leaves a range of 1; the other shapes take 幅 unchanged.
    c.range = static_cast<float>(width.getValue(section)) + (c.type == 0 ? 1.0f : 0.0f);
    c.alpha = static_cast<float>(strength.getValue(section) * 0.01);
    c.blend = blend.value;
    // overRows knows only blend 0, so any other mode takes the pixel shader even for a
    // working-format image.
    if (c.blend == 0 && FilterPass::computable(*image))
        return FilterPass::computeRows(
            filterVideoPlace(), commonResource->overRows, *image, image->width, image->height, Media::constantBytes(c));
    return FilterPass::drawWith(
        filterVideoPlace(), commonResource->gradient, *image, image->width, image->height, Media::constantBytes(c), {});
}

} // namespace Effect
