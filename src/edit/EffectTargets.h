// The objects an effect command reaches.
#pragma once

#include <memory>
#include <utility>
#include <vector>

namespace Effect {
class EffectBase;
}

namespace Edit {

class Object;
class Scene;

// object with target first; then, with a target, the other selected objects with their
// same effect, or, without one, the other selected objects (each with no effect).
std::vector<std::pair<std::shared_ptr<Object>, std::shared_ptr<Effect::EffectBase>>> effectTargets(
    Scene& scene, const std::shared_ptr<Object>& object, const std::shared_ptr<Effect::EffectBase>& target);

} // namespace Edit
