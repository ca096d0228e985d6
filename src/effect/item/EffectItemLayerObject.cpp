// Layer-object items: following another object's position point by point.
#include "effect/item/EffectItemLayerObject.h"

#include <cmath>

#include "foundation/InstalledHook.h"

namespace Effect {

namespace {
System::InstalledHook<EffectItemLayerObject::Follower>& followerHook()
{
    static System::InstalledHook<EffectItemLayerObject::Follower> hook;
    return hook;
}
}

void EffectItemLayerObject::setFollower(Follower follower) { followerHook().install(std::move(follower)); }

EffectItemLayerObject::EffectItemLayerObject(
    EffectItemList& items, std::wstring name, double defaultValue, double minimum, double maximum, double step)
    : EffectItemNumber(items, std::move(name), defaultValue, minimum, maximum, step)
    , targetX_(targetItems_, L"X", 0.0, -100000.0, 100000.0, 0.01)
    , targetY_(targetItems_, L"Y", 0.0, -100000.0, 100000.0, 0.01)
    , targetZ_(targetItems_, L"Z", 0.0, -100000.0, 100000.0, 0.01)
    , targetGroup_(targetItems_, L"Group", { &targetX_, &targetY_, &targetZ_ }, true)
{
    for (EffectItemNumber* target : { &targetX_, &targetY_, &targetZ_ })
        target->group = &targetGroup_;
}

// The private items are rebuilt, not copied: the copy's group must join its own X, Y, Z.
EffectItemLayerObject::EffectItemLayerObject(const EffectItemLayerObject& other)
    : EffectItemNumber(other)
    , targetX_(targetItems_, L"X", 0.0, -100000.0, 100000.0, 0.01)
    , targetY_(targetItems_, L"Y", 0.0, -100000.0, 100000.0, 0.01)
    , targetZ_(targetItems_, L"Z", 0.0, -100000.0, 100000.0, 0.01)
    , targetGroup_(targetItems_, L"Group", { &targetX_, &targetY_, &targetZ_ }, true)
{
    targetX_.copyValue(other.targetX_);
    targetY_.copyValue(other.targetY_);
    targetZ_.copyValue(other.targetZ_);
    for (EffectItemNumber* target : { &targetX_, &targetY_, &targetZ_ })
        target->group = &targetGroup_;
}

std::unique_ptr<EffectItem> EffectItemLayerObject::clone() const
{
    return std::unique_ptr<EffectItem>(new EffectItemLayerObject(*this));
}

void EffectItemLayerObject::copyTargetMovement(EffectItemNumber& target) const
{
    target.values.resize(values.size(), target.values.empty() ? target.defaultValue : target.values.back());
    target.movement = movement;
    target.flags = flags;
    target.timeCurve = timeCurve;
    target.movementParams = movementParams;
}

std::array<float, 3> EffectItemLayerObject::getTargetPosition(const RenderContext& section, float x, float y, float z)
{
    const Follower follower = followerHook().current();
    EffectItemNumber* targets[] = { &targetX_, &targetY_, &targetZ_ };
    for (EffectItemNumber* target : targets)
        copyTargetMovement(*target);
    for (size_t i = 0; i < values.size(); ++i) {
        const int layer = static_cast<int>(values[i] / scale);
        std::array<double, 3> position { x, y, z };
        if (!(follower && follower(layer, section, position)))
            position = { x, y, z };
        for (int axis = 0; axis < 3; ++axis)
            targets[axis]->values[i] = roundValue(targets[axis]->scale * position[axis]);
    }
    return { static_cast<float>(targetX_.getValue(section)), static_cast<float>(targetY_.getValue(section)),
        static_cast<float>(targetZ_.getValue(section)) };
}

} // namespace Effect
