// The flips come first and both axes go in one pass, so a half turn costs one draw.
#include "builtin/basic/BasicInvert.h"

#include <cstdint>

#include "builtin/common/BuiltinShaders.h"
#include "builtin/common/FilterPass.h"

namespace Effect {

// Applies the chosen inversions as a chain of shader passes, each reading the image the previous
// one returned and keeping its size. A pass whose items are off is skipped, so the cost follows
// the settings.
BasicInvert::CommonResource::CommonResource()
{
    BuiltinShaders::load("Effect::BasicInvert::CommonResource::CommonResource",
        { { flip, "InvertFlip" }, { lumaHue, "InvertLumaHue" }, { alpha, "InvertAlpha" } });
}

BasicInvert::BasicInvert()
    : ImageFilter(L"反転", L"基本効果", FilterObject::accepted)
{
}

BasicInvert::Image BasicInvert::filterImage(RenderContext&, Image image)
{
    const bool horizontal = flipHorizontal.value, vertical = flipVertical.value;
    const bool luma = invertLuma.value, hue = invertHue.value, alpha = invertAlpha.value;
    if (!(horizontal || vertical || luma || hue || alpha))
        return image;
    const uint32_t w = image->width, h = image->height;
    if (horizontal || vertical) {
        // Per axis an offset and a step: flipped at width 100, column 0 reads 99 and column 99
        // reads 0, while 0 and 1 leave an axis as it is.
        const int32_t constants[4] = { horizontal ? static_cast<int32_t>(w) - 1 : 0,
            vertical ? static_cast<int32_t>(h) - 1 : 0, horizontal ? -1 : 1, vertical ? -1 : 1 };
        image = FilterPass::draw(filterVideoPlace(), commonResource->flip, *image, w, h, constants, sizeof constants);
    }
    if (luma || hue) {
        // Luma becomes offset plus step times luma, so 0.2 turns into 0.8 when inverted and stays
        // 0.2 otherwise. The third value flips the sign for the hue.
        const float constants[3] = { luma ? 1.0f : 0.0f, luma ? -1.0f : 1.0f, hue ? -1.0f : 1.0f };
        image
            = FilterPass::draw(filterVideoPlace(), commonResource->lumaHue, *image, w, h, constants, sizeof constants);
    }
    if (alpha)
        image = FilterPass::draw(filterVideoPlace(), commonResource->alpha, *image, w, h, nullptr, 0);
    return image;
}

} // namespace Effect
