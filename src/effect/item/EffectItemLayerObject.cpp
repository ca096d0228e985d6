// Layer-object items: following another object's position point by point.
#include "effect/item/EffectItemLayerObject.h"

#include <cmath>

#include "foundation/InstalledHook.h"

#include "effect/item/EffectItemNumberGroup.h"

namespace Effect {

namespace {
// Works out where the objects on an item's layers are and evaluates the item's movement over those
// positions. getTargetPosition builds temporary X, Y and Z items, gives them the movement
// settings, fills in one value per point through the follower and reads all three at the section.
// The follower sits in one hook shared by the whole process.
System::InstalledHook<EffectItemLayerObject::Follower>& followerHook()
{
    static System::InstalledHook<EffectItemLayerObject::Follower> hook;
    return hook;
}

// The followed positions of one call, moving as the layer item moves, grouped as X, Y and
// Z are in an effect (a speed-keeping movement measures the path of all three).
struct TargetItems {
    TargetItems()
    {
        // The body runs once all members exist, so group's address can be handed out. Items and
        // group point at each other inside this struct, so it must not be copied or moved.
        for (EffectItemNumber* target : { &x, &y, &z })
            target->group = &group;
    }
    EffectItemList items;
    EffectItemNumber x { items, L"X", 0.0, -100000.0, 100000.0, 0.01 };
    EffectItemNumber y { items, L"Y", 0.0, -100000.0, 100000.0, 0.01 };
    EffectItemNumber z { items, L"Z", 0.0, -100000.0, 100000.0, 0.01 };
    EffectItemNumberGroup group { items, L"Group", { &x, &y, &z }, true };
};
} // namespace

void EffectItemLayerObject::setFollower(Follower follower) { followerHook().install(std::move(follower)); }

EffectItemLayerObject::EffectItemLayerObject(
    EffectItemList& items, std::wstring name, double defaultValue, double minimum, double maximum, double step)
    : EffectItemNumber(items, std::move(name), defaultValue, minimum, maximum, step)
{
}

std::unique_ptr<EffectItem> EffectItemLayerObject::clone() const
{
    return std::unique_ptr<EffectItem>(new EffectItemLayerObject(*this));
}

void EffectItemLayerObject::copyTargetMovement(EffectItemNumber& target) const
{
    // The size must match first: getTargetPosition then writes one value per layer point by index.
    target.values.resize(values.size(), target.values.empty() ? target.defaultValue : target.values.back());
    target.movement = movement;
    target.flags = flags;
    target.timeCurve = timeCurve;
    target.movementParams = movementParams;
}

std::array<float, 3> EffectItemLayerObject::getTargetPosition(
    const RenderContext& section, float x, float y, float z) const
{
    const Follower follower = followerHook().current();
    TargetItems followed;
    EffectItemNumber* targets[] = { &followed.x, &followed.y, &followed.z };
    for (EffectItemNumber* target : targets)
        copyTargetMovement(*target);
    for (size_t i = 0; i < values.size(); ++i) {
        // Values are stored multiplied by scale: with scale 100 a stored 300 is layer 3. The cast
        // drops a fraction.
        const int layer = static_cast<int>(values[i] / scale);
        std::array<double, 3> position { x, y, z };
        // A follower that returns false may already have changed position, so the fallback is
        // written again.
        if (!(follower && follower(layer, section, position)))
            position = { x, y, z };
        for (int axis = 0; axis < 3; ++axis)
            targets[axis]->values[i] = roundValue(targets[axis]->scale * position[axis]);
    }
    return { static_cast<float>(followed.x.getValue(section)), static_cast<float>(followed.y.getValue(section)),
        static_cast<float>(followed.z.getValue(section)) };
}

} // namespace Effect
