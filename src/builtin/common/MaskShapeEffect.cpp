// The mask's picture is rendered at the size item and scaled by its longer side, so a
// mask of any shape keeps its proportions; the blur grows the picture but not the scale.
#include "builtin/common/MaskShapeEffect.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "builtin/blur/BokashiFilter.h"

namespace Effect {

MaskShapeEffect::MaskShapeEffect(const wchar_t* name, uint8_t type, uint8_t mediaType, uint8_t effectClass,
    const wchar_t* category, double positionStep)
    : MoveXYAnchorEffect(name, type, mediaType, effectClass, category)
    , x { items, L"X", 0, -5000, 5000, positionStep }
    , y { items, L"Y", 0, -5000, 5000, positionStep }
{
    positionGroup = &group;
}

MaskShapeEffect::Placement MaskShapeEffect::placeMask(
    RenderContext& section, int maskSize, double d, BokashiFilter& softener, int edge) const
{
    Placement placement;
    std::shared_ptr<Media::ResourceBuffer> mask = source.renderMask(section, maskSize, maskSize);
    if (!mask || !mask->getTexture() || mask->width == 0 || mask->height == 0)
        return placement;
    const double scale = maskSize / static_cast<double>(std::max(mask->width, mask->height));
    if (const auto soft = static_cast<int>(std::round(blur.getValue(section))); soft > 0) {
        // The blur consumes its image, and the mask may be a cached picture.
        mask = softener.blur(mask->clone(), soft, 0, edge);
        if (!mask)
            return placement;
    }
    placement.width = mask->width * scale;
    placement.height = mask->height * scale;
    if (d > 0)
        placement.width *= 1 - d;
    if (d < 0)
        placement.height *= 1 + d;
    placement.angle = rotation.getValue(section) * std::numbers::pi / 180;
    placement.picture = std::move(mask);
    return placement;
}

} // namespace Effect
