/*
 * Puts the given pair first and appends what the scene reports for the rest of the selection, so a
 * caller can handle it all in one loop.
 */
#include "edit/EffectTargets.h"

#include "edit/Scene.h"

namespace Edit {

std::vector<std::pair<std::shared_ptr<Object>, std::shared_ptr<Effect::EffectBase>>> effectTargets(
    Scene& scene, const std::shared_ptr<Object>& object, const std::shared_ptr<Effect::EffectBase>& target)
{
    std::vector<std::pair<std::shared_ptr<Object>, std::shared_ptr<Effect::EffectBase>>> list { { object, target } };
    const auto others
        = target ? scene.getSelectedSameEffectPairs(*object, target) : scene.getSelectedSameObjects(*object);
    // Without a target, the effect in each pair is replaced by null.
    for (const auto& [other, effect] : others)
        list.emplace_back(other, target ? effect : nullptr);
    return list;
}

} // namespace Edit
