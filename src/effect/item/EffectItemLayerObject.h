// A numeric item whose values are layer numbers: at each point it follows the
// position of the object on that layer (the camera control aims at it).
#pragma once

#include <array>
#include <functional>

#include "effect/item/EffectItemNumber.h"

namespace Effect {

class EffectItemLayerObject : public EffectItemNumber {
public:
    // The render pipeline's lookup of the object to follow: the position of the object on
    // layer (counted from 1) at the section's frame, when that layer can be followed.
    using Follower = std::function<bool(int layer, const RenderContext& section, std::array<double, 3>& position)>;
    static void setFollower(Follower follower);

    EffectItemLayerObject(
        EffectItemList& items, std::wstring name, double defaultValue, double minimum, double maximum, double step);

    std::unique_ptr<EffectItem> clone() const override;

    // Gives target the layer item's point count, movement, flags, curve and parameters.
    void copyTargetMovement(EffectItemNumber& target) const;
    // The followed position at the section's frame: per point the followed object's
    // position, or (x, y, z) where a layer cannot be followed. Render workers call it on
    // the same item at once, so it writes nothing of the item's.
    std::array<float, 3> getTargetPosition(const RenderContext& section, float x, float y, float z) const;

private:
    EffectItemLayerObject(const EffectItemLayerObject& other) = default;
};

} // namespace Effect
