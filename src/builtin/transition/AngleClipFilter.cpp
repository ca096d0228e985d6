// The sector clip: one pass that scales every pixel by the share kept.
#include "builtin/transition/AngleClipFilter.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "builtin/common/BuiltinShaders.h"
#include "builtin/common/FilterPass.h"
#include "effect/context/VideoContext.h"
#include "media/ResourceBuffer.h"

namespace Effect {

namespace {
// Cuts a sector out of an image by handing edge directions and a softness range to a shader.
// filterImage turns the item values into a start angle and a sweep, and clip does the rest, so
// other callers can use clip with their own angles. clip first settles the cases that need no
// shader, then fills one constant block that serves both the compute and the pixel path.
constexpr double radian = std::numbers::pi / 180;

// The normal of an edge at the angle: 0 points down, angles turn clockwise on the screen.
void normal(double degrees, float* out)
{
    out[0] = static_cast<float>(-std::sin(degrees * radian));
    out[1] = static_cast<float>(std::cos(degrees * radian));
}
} // namespace

AngleClipFilter::CommonResource::CommonResource()
{
    BuiltinShaders::load("Effect::AngleClipFilter::CommonResource::CommonResource",
        { { narrow, "AngleClipNarrow" }, { wide, "AngleClipWide" }, { narrowRows, "AngleClipNarrowRows" },
            { wideRows, "AngleClipWideRows" } });
}

AngleClipFilter::AngleClipFilter()
    : ImageFilter(L"扇クリッピング", L"クリッピング", FilterObject::accepted)
{
    positionGroup = &group;
}

AngleClipFilter::Image AngleClipFilter::filterImage(RenderContext& section, Image image)
{
    const auto soft = static_cast<int32_t>(std::round(blur.getValue(section)));
    const double y = centreY.getValue(section);
    const double x = centreX.getValue(section);
    const double r = rangeAngle.getValue(section);
    double a = baseAngle.getValue(section);
    // Moves the start back by half the range so that the base angle is the middle. Base 0 and
    // range 90 start at -45. A negative range is centred on the opposite side: base 0 and range
    // -90 start at 225, which clip turns into 135 to 225.
    if (centred.value) {
        if (r < 0)
            a += 180;
        a -= r / 2;
    }
    return clip(std::move(image), a, r, x, y, soft);
}

std::unique_ptr<Media::ResourceBuffer> AngleClipFilter::clip(
    std::unique_ptr<Media::ResourceBuffer> image, double start, double sweep, double x, double y, int32_t soft)
{
    if (!image || !image->getTexture())
        return image;
    double a = start;
    double r = sweep;
    // A negative sweep becomes the same sector with a positive one: start 90 and sweep -30 become
    // start 60 and sweep 30.
    if (r < 0) {
        a += r;
        r = -r;
    }
    if (r <= 0)
        return image;
    if (r >= 360) {
        image->clear(0, 0, 0, 0);
        return image;
    }
    ensureCommonResource();
    // Half the soft width: a blur of 1 gives 1, and a blur of 0 still gives 0.5.
    const float range = static_cast<float>(soft + 1) / 2;
    // The field order has to match the b0 layout that both shaders read.
    struct {
        float offset[2];
        float directionS[2], directionE[2], directionL[2];
        float range, limit;
    } constants {};
    constants.offset[0] = -static_cast<float>(image->width / 2.0 + x);
    constants.offset[1] = -static_cast<float>(image->height / 2.0 + y);
    normal(a, constants.directionS);
    // The extra half turn makes the end edge face the opposite way from the start edge. Start 0
    // and sweep 90 give (0, 1) for the start and (1, 0) for the end.
    normal(a + r + 180, constants.directionE);
    normal(a + r / 2 - 90, constants.directionL);
    constants.range = range;
    // The first term counts only for sweeps between 90 and 270 and peaks at 180. A sweep of 90
    // gives about 1.35 times the range, a sweep of 180 gives 3.5 times.
    constants.limit
        = static_cast<float>((std::max(90 - std::abs(r - 180), 0.0) / 45 + std::sin(r / 2 * radian) * 0.5 + 1) * range);
    // Both paths split at the same place, so a sweep of exactly 180 takes the wide shader in
    // either.
    if (FilterPass::computable(*image))
        return FilterPass::computeRows(filterVideoPlace(),
            r < 180 ? commonResource->narrowRows : commonResource->wideRows, *image, image->width, image->height,
            Media::constantBytes(constants));
    Media::PixelShader& shader = r < 180 ? commonResource->narrow : commonResource->wide;
    return FilterPass::drawWith(
        filterVideoPlace(), shader, *image, image->width, image->height, Media::constantBytes(constants), {});
}

} // namespace Effect
