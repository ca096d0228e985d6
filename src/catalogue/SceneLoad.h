// The scene input: plays another scene of the project with its sound.
#pragma once

#include <memory>

#include "catalogue/NotifyingItem.h"
#include "effect/core/EffectBase.h"
#include "effect/item/EffectItemCheck.h"
#include "effect/item/EffectItemNumber.h"
#include "effect/item/EffectItemScene.h"

namespace Effect {

// The definition: display name, catalogue values and the items in file order.
class SceneLoad : public EffectBase {
public:
    SceneLoad();
    std::shared_ptr<EffectBase> createInstance() override;
    // A scene may always carry sound; it has no separate audio tracks.
    int getAudioTrackInfo(int query) override;

    EffectItemNumber playPosition { items, L"再生位置", 0, 0, 100000, 0.001 };
    Notifying<EffectItemNumber> speed { items, L"再生速度", 100, -2000, 2000, 0.01 };
    Notifying<EffectItemScene> scene { items, L"シーン", 0, 0, 1000000 };
    EffectItemCheck loop { items, L"ループ再生", false };
};

} // namespace Effect
