// What the layer and object operations need of the effect manager, installed by it at
// start-up. Without an installation the operations that need it throw.
#pragma once

#include <functional>
#include <string>

#include "effect/item/EffectItemNumber.h"

namespace Edit {

class Object;
class Scene;

struct EffectOperations {
    using PointOverrides = Effect::EffectItemNumber::PointOverrides;

    // Puts the effect of that name into the object (input, output, filter or control) and
    // returns its position in the object's list. The position may hold an effect that was
    // there before: an input or output of the same kind is kept, not replaced.
    std::function<int(Object& object, const std::wstring& name)> setEffectByName;
    // Replaces to's effects by clones of from's (values copied) and copies hasLayerRange.
    std::function<void(const Object& from, Object& to)> cloneEffects;
    // Every number item of the object evaluated at the frame.
    std::function<PointOverrides(const Scene& scene, const Object& object, int frame, bool interpolate)>
        captureItemValues;

    static void install(EffectOperations operations);
    // The installed operations; throws "effect manager not installed." (naming place)
    // when the one asked for is missing.
    static const EffectOperations& require(const char* place);
};

} // namespace Edit
