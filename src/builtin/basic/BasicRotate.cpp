// Each turn reads the source texel by texel, so the pixels move without resampling.
#include "builtin/basic/BasicRotate.h"

#include <cmath>
#include <cstdint>

#include "builtin/common/BuiltinShaders.h"
#include "builtin/common/FilterPass.h"

namespace Effect {

// Rounds the setting to whole quarter turns and picks one of two shaders: straight for a half
// turn, transposed for quarter turns, whose output swaps width and height. The constants hold the
// source texel to start from and the step along each source axis.
BasicRotate::CommonResource::CommonResource()
{
    BuiltinShaders::load("Effect::BasicRotate::CommonResource::CommonResource",
        { { straight, "RotateStraight" }, { transposed, "RotateTransposed" } });
}

BasicRotate::BasicRotate()
    : ImageFilter(L"ローテーション", L"基本効果", FilterObject::accepted)
{
}

BasicRotate::Image BasicRotate::filterImage(RenderContext& section, Image image)
{
    // std::round takes halves away from zero: 0.5 is a clockwise quarter turn.
    const auto k = static_cast<int>(std::round(quarterTurns.getValue(section)));
    const uint32_t w = image->width, h = image->height;
    const auto wi = static_cast<int32_t>(w), hi = static_cast<int32_t>(h);
    if (k == 1 || k == -3) {
        // A 4 by 3 source starts at texel (0, 2), its bottom left corner, which a clockwise turn
        // brings to the top left.
        const int32_t constants[4] = { 0, hi - 1, 1, -1 };
        return FilterPass::draw(
            filterVideoPlace(), commonResource->transposed, *image, h, w, constants, sizeof constants);
    }
    if (k == 2 || k == -2) {
        // Starts at the last texel and steps backwards on both axes; the size stays the same.
        const int32_t constants[4] = { wi - 1, hi - 1, -1, -1 };
        return FilterPass::draw(
            filterVideoPlace(), commonResource->straight, *image, w, h, constants, sizeof constants);
    }
    if (k == 3 || k == -1) {
        const int32_t constants[4] = { wi - 1, 0, -1, 1 };
        return FilterPass::draw(
            filterVideoPlace(), commonResource->transposed, *image, h, w, constants, sizeof constants);
    }
    // Reached for 0, 4 and -4: the same image goes back without a draw.
    return image;
}

} // namespace Effect
