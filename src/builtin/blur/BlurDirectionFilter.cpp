// The taps are spread over the whole range whatever its length, with at least five so a
// short blur is still smooth.
#include "builtin/blur/BlurDirectionFilter.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "builtin/common/BuiltinShaders.h"
#include "builtin/common/FilterPass.h"
#include "effect/context/VideoContext.h"

namespace Effect {

// Turns range and angle into a direction vector, sizes the output to hold its extent, and draws
// once with the shared blur shader. The vector is divided into n steps, so the tap count changes
// the spacing and not the reach.
BlurDirectionFilter::CommonResource::CommonResource()
{
    BuiltinShaders::load(blur, "BlurDirection", "Effect::BlurDirectionFilter::CommonResource::CommonResource");
}

BlurDirectionFilter::BlurDirectionFilter()
    : ImageFilter(L"方向ブラー", L"ぼかし", FilterObject::accepted)
{
}

BlurDirectionFilter::Image BlurDirectionFilter::filterImage(RenderContext& section, Image image)
{
    const bool keep = keepSize.value || VideoContext::of(section).keepSize;
    const auto r = static_cast<float>(range.getValue(section));
    const auto theta = static_cast<float>(angle.getValue(section)) * 0.017453292f;
    // Written as a negation so that a NaN range also ends here.
    if (!(r > 0))
        return image->clone();
    // Angle 0 gives (0, r), a vertical blur; 90 degrees gives (-r, 0).
    const float dx = -std::sin(theta) * r, dy = std::cos(theta) * r;
    // Rounded up per side: range 20 at 50 degrees has dx of about -15.3, so the width grows by 32.
    const uint32_t w = keep ? image->width : image->width + 2 * static_cast<uint32_t>(std::ceil(std::fabs(dx)));
    const uint32_t h = keep ? image->height : image->height + 2 * static_cast<uint32_t>(std::ceil(std::fabs(dy)));
    const float diagonal = std::hypot(static_cast<float>(image->width), static_cast<float>(image->height));
    // The image diagonal caps the count: range 1000 on a 300 by 400 image takes 500 taps two
    // pixels apart.
    const int n = std::max(5, static_cast<int>(std::ceil(std::min(r, diagonal))));
    struct {
        float offset[2], step[2], stepRatio;
        int32_t sampleNum;
        // Pads the block to 32 bytes, a multiple of the 16 that constant buffers are sized in.
        float pad[2];
    } constants { { (static_cast<float>(image->width) - static_cast<float>(w)) / 2,
                      (static_cast<float>(image->height) - static_cast<float>(h)) / 2 },
        { dx / static_cast<float>(n), dy / static_cast<float>(n) }, 1, n, { 0, 0 } };
    return FilterPass::drawWith(
        filterVideoPlace(), commonResource->blur, *image, w, h, Media::constantBytes(constants), {});
}

} // namespace Effect
