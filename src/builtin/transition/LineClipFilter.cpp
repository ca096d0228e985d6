// The line clip: one pass that scales every pixel by the share kept.
#include "builtin/transition/LineClipFilter.h"

#include <cmath>
#include <numbers>

#include "builtin/common/BuiltinShaders.h"
#include "builtin/common/FilterPass.h"
#include "effect/context/VideoContext.h"
#include "media/ResourceBuffer.h"

namespace Effect {

namespace {
// Cuts an image along a line by handing a shader six constants that describe the line, its soft
// edge and an optional band. filterImage reads and rounds the items, clip picks the shader and
// runs it, and cutConstants holds the geometry. The compute and the pixel route take the same
// constants, so both describe the same cut.
constexpr double radian = std::numbers::pi / 180;
} // namespace

LineClipFilter::CommonResource::CommonResource()
{
    BuiltinShaders::load("Effect::LineClipFilter::CommonResource::CommonResource",
        { { halfPlane, "LineClipHalfPlane" }, { band, "LineClipBand" }, { halfPlaneRows, "LineClipHalfPlaneRows" },
            { bandRows, "LineClipBandRows" } });
}

LineClipFilter::LineClipFilter()
    : ImageFilter(L"斜めクリッピング", L"クリッピング", FilterObject::accepted)
{
    positionGroup = &group;
}

LineClipFilter::Image LineClipFilter::filterImage(RenderContext& section, Image image)
{
    // Blur and width are rounded before clip compares the width with 0, so a width of 0.4 still
    // gives the half-plane.
    return clip(std::move(image), angle.getValue(section), centreX.getValue(section), centreY.getValue(section),
        static_cast<int32_t>(std::round(blur.getValue(section))),
        static_cast<int32_t>(std::round(width.getValue(section))));
}

std::unique_ptr<Media::ResourceBuffer> LineClipFilter::clip(std::unique_ptr<Media::ResourceBuffer> image,
    double angleDegrees, double x, double y, int32_t blurWidth, int32_t bandWidth)
{
    if (!image || !image->getTexture())
        return image;
    ensureCommonResource();
    const auto constants = cutConstants(image->width, image->height, angleDegrees, x, y, blurWidth, bandWidth);
    const auto bytes = Media::constantBytes(constants.data(), sizeof constants);
    if (FilterPass::computable(*image))
        return FilterPass::computeRows(filterVideoPlace(),
            bandWidth == 0 ? commonResource->halfPlaneRows : commonResource->bandRows, *image, image->width,
            image->height, bytes);
    Media::PixelShader& shader = bandWidth == 0 ? commonResource->halfPlane : commonResource->band;
    return FilterPass::drawWith(filterVideoPlace(), shader, *image, image->width, image->height, bytes, {});
}

std::array<float, 6> LineClipFilter::cutConstants(uint32_t imageWidth, uint32_t imageHeight, double angleDegrees,
    double x, double y, int32_t blurWidth, int32_t bandWidth)
{
    // A 200 × 100 image with x = 10 and y = 0 gives the offset (−110, −50). Angle 0 gives the
    // direction (0, −1) and angle 90 gives (1, 0). The added 1 keeps the edge length above zero at
    // blur 0, and a width of −20 gives the range −10, whose sign tells removal from keeping.
    return {
        -static_cast<float>(imageWidth / 2.0 + x),
        -static_cast<float>(imageHeight / 2.0 + y),
        static_cast<float>(std::sin(angleDegrees * radian)),
        static_cast<float>(-std::cos(angleDegrees * radian)),
        static_cast<float>(blurWidth + 1),
        static_cast<float>(bandWidth) / 2,
    };
}

} // namespace Effect
