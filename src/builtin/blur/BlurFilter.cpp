// The grown image reaches to where the zoom moves the corners, so nothing the blur
// carries outward is cut; the taps between a pixel and the centre scale with the growth.
#include "builtin/blur/BlurFilter.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "builtin/common/BuiltinShaders.h"
#include "builtin/common/FilterPass.h"
#include "effect/context/VideoContext.h"

namespace Effect {

namespace {
constexpr const char* place = "Effect::BlurFilter::radialBlur";

// Truncated toward zero; callers with their own range (up to 100 % and past it) or a
// centre far away would otherwise reach past what an int holds.
int truncated(float value)
{
    constexpr float limit = 1 << 29;
    return std::isnan(value) ? 0 : static_cast<int>(std::clamp(value, -limit, limit));
}
} // namespace

BlurFilter::CommonResource::CommonResource()
{
    BuiltinShaders::load(blur, "BlurRadial", "Effect::BlurFilter::CommonResource::CommonResource");
}

BlurFilter::BlurFilter()
    : ImageFilter(L"放射ブラー", L"ぼかし", FilterObject::accepted)
{
}

std::unique_ptr<Media::ResourceBuffer> BlurFilter::radialBlur(
    const Media::ResourceBuffer& source, float* drawingCentre, double rangePercent, double x, double y, bool keep)
{
    const auto a = static_cast<float>(rangePercent);
    if (!(a > 0) || !source.getTexture())
        return source.clone();
    ensureCommonResource();
    const auto w = static_cast<float>(source.width), h = static_cast<float>(source.height);
    const float cx = w / 2 + static_cast<float>(x), cy = h / 2 + static_cast<float>(y);
    const float scale = 100 / (100 - a);
    // Where the corners land when scaled about the centre, rounded outward.
    const int right = truncated(cx - (cx - w) * scale + 0.5f);
    const int left = truncated(cx - scale * cx - 0.5f);
    const int top = truncated(cy - scale * cy - 0.5f);
    const int bottom = truncated(cy - (cy - h) * scale + 0.5f);
    const int iw = static_cast<int>(source.width), ih = static_cast<int>(source.height);
    const int extentLeft = std::min(left, 0), extentTop = std::min(top, 0);
    int extentRight = std::max(right, iw), extentBottom = std::max(bottom, ih);
    const int growX = std::max(-extentLeft, extentRight - iw);
    const int growY = std::max(-extentTop, extentBottom - ih);
    const float grown = std::hypot(static_cast<float>(std::min(growX, iw)), static_cast<float>(std::min(growY, ih)));
    const int n = std::max(10, static_cast<int>(grown));

    struct {
        int32_t sampleNum;
        float sampleStep, center[2], offset[2], pad[2];
    } constants { n, a / 100 / static_cast<float>(n), { cx, cy }, { 0, 0 }, { 0, 0 } };
    uint32_t outW = source.width, outH = source.height;
    if (!keep) {
        extentRight = std::min(extentRight, extentLeft + maxSide);
        extentBottom = std::min(extentBottom, extentTop + maxSide);
        constants.offset[0] = static_cast<float>(extentLeft);
        constants.offset[1] = static_cast<float>(extentTop);
        outW = static_cast<uint32_t>(extentRight - extentLeft);
        outH = static_cast<uint32_t>(extentBottom - extentTop);
        if (drawingCentre) {
            drawingCentre[0] -= static_cast<float>(extentRight + extentLeft - iw) / 2;
            drawingCentre[1] -= static_cast<float>(extentBottom + extentTop - ih) / 2;
        }
    }
    return FilterPass::drawWith(place, commonResource->blur, source, outW, outH, Media::constantBytes(constants), {});
}

BlurFilter::Image BlurFilter::filterImage(RenderContext& section, Image image)
{
    VideoContext& video = VideoContext::of(section);
    float centre[2] = { video.drawRecord.cx, video.drawRecord.cy };
    auto result = radialBlur(*image, centre, range.getValue(section), centreX.getValue(section),
        centreY.getValue(section), keepSize.value || video.keepSize);
    video.drawRecord.cx = centre[0];
    video.drawRecord.cy = centre[1];
    return result;
}

} // namespace Effect
