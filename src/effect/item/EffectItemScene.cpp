// Scene number item.
#include "effect/item/EffectItemScene.h"

namespace Effect {

// Builds an integer item under the scene type code and asks the panes for the Scene control;
// limits, storage and value text are left to the integer item.
EffectItemScene::EffectItemScene(
    EffectItemList& items, std::wstring name, int32_t defaultValue, int32_t minValue, int32_t maxValue)
    : EffectItemInteger(items, std::move(name), defaultValue, minValue, maxValue, true, typeScene)
{
}

std::unique_ptr<EffectItem> EffectItemScene::clone() const
{
    return std::unique_ptr<EffectItem>(new EffectItemScene(*this));
}

std::optional<ItemControlKind> EffectItemScene::controlKind() const { return ItemControlKind::Scene; }

} // namespace Effect
