// The band's colour comes from the item's own bytes: the frame keeps its colour even
// where expanded colour settings follow the effect. Working-format images run as compute
// passes (see PixelRows.hlsli).
#include "builtin/decoration/FrameLineFilter.h"

#include <algorithm>
#include <cmath>

#include "builtin/common/BuiltinShaders.h"
#include "builtin/common/FilterPass.h"
#include "builtin/common/MediaPattern.h"
#include "effect/context/VideoContext.h"
#include "foundation/FileName.h"

namespace Effect {

namespace {
}

// Draws a band around the image by rendering it into a larger one in a single pass. filterImage
// rounds the items to whole pixels, works out the new size, fetches the pattern and picks one of
// four shaders: colour or pattern, each as a pixel or a compute pass. The four share one constant
// block, so a change to its layout has to reach them all.
FrameLineFilter::CommonResource::CommonResource()
{
    BuiltinShaders::load("Effect::FrameLineFilter::CommonResource::CommonResource",
        { { color, "FrameLineColor" }, { pattern, "FrameLinePattern" }, { colorRows, "FrameLineColorRows" },
            { patternRows, "FrameLinePatternRows" } });
}

FrameLineFilter::FrameLineFilter()
    : ImageFilter(L"枠線", L"装飾", FilterObject::refused)
{
}

void FrameLineFilter::preInputVideo(RenderContext& section)
{
    patternFile.preloadImage(VideoContext::of(section), true);
}

bool FrameLineFilter::isSupportedFile(const std::wstring& path)
{
    // Index 0 means that no entry of the item's file filter matches the path.
    return System::FileName::findFilterIndex(patternFile.fileFilter.c_str(), path) != 0;
}

FrameLineFilter::Image FrameLineFilter::filterImage(RenderContext& section, Image image)
{
    const auto rounded
        = [&](const EffectItemNumber& item) { return static_cast<int32_t>(std::round(item.getValue(section))); };
    const int32_t s = rounded(size), gx = rounded(x), gy = rounded(y), r = rounded(roundness);
    const int32_t w = static_cast<int32_t>(image->width), h = static_cast<int32_t>(image->height);
    // Margin and band count on both sides: a width of 100 with X 5 and size 10 gives 130. A
    // negative X can crop the image; X -60 with size 10 leaves a width of 0, hence no image.
    const int32_t ow = w + 2 * (gx + s), oh = h + 2 * (gy + s);
    if (ow < 1 || oh < 1)
        return nullptr;
    const MediaPattern pattern(patternFile, section, true, filterVideoPlace());
    // With no picture chosen, pattern.image is null without being missing, and the plain colour is
    // drawn.
    if (pattern.missing())
        return image;
    const auto c = color.getColor();
    // The members follow the order of b0. For the 130 wide result, center is 65, offset -15 and
    // dist 65.5. The radius stops at half the shorter side: 50 on a 130 × 60 result becomes 30.
    const struct {
        float color[4];
        float center[2];
        float offset[2];
        float dist[2];
        float radius;
        float len;
    } constants { { c[0], c[1], c[2], 1 }, { static_cast<float>(ow) / 2, static_cast<float>(oh) / 2 },
        { static_cast<float>(-(gx + s)), static_cast<float>(-(gy + s)) },
        { static_cast<float>(w + 1) / 2 + static_cast<float>(gx + s),
            static_cast<float>(h + 1) / 2 + static_cast<float>(gy + s) },
        static_cast<float>(std::min({ r, ow / 2, oh / 2 })), static_cast<float>(s) };
    const auto width = static_cast<uint32_t>(ow), height = static_cast<uint32_t>(oh);
    if (FilterPass::computable(*image)) {
        if (pattern.image)
            return FilterPass::computeRows(filterVideoPlace(), commonResource->patternRows, *image, width, height,
                Media::constantBytes(constants), 8, { pattern.image->getTexture() });
        return FilterPass::computeRows(
            filterVideoPlace(), commonResource->colorRows, *image, width, height, Media::constantBytes(constants));
    }
    if (pattern.image)
        return FilterPass::drawWith(filterVideoPlace(), commonResource->pattern, *image, static_cast<uint32_t>(ow),
            static_cast<uint32_t>(oh), Media::constantBytes(constants), { pattern.image->getTexture() });
    return FilterPass::drawWith(filterVideoPlace(), commonResource->color, *image, static_cast<uint32_t>(ow),
        static_cast<uint32_t>(oh), Media::constantBytes(constants), {});
}

} // namespace Effect
