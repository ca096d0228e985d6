// Effect::GroupAudioControl ("グループ制御(音声)"): volume and balance shared by the sound
// of the layers it covers; nested groups multiply.
#pragma once

#include "effect/core/EffectBase.h"
#include "effect/item/EffectItemLayerRange.h"
#include "effect/item/EffectItemNumber.h"
#include "render/AudioGroupControl.h"

namespace Effect {

class GroupAudioControl : public EffectBase, public Render::AudioGroupControl {
public:
    GroupAudioControl();
    std::shared_ptr<EffectBase> createInstance() override;

    // The gains of the covered layers, with those of the enclosing group (object worker).
    void controlAudio(RenderContext& section) override;
    EffectItemLayerRange& getLayerRange() override { return layerRange; }

    // volume in percent, balance −100 (left) … 100 (right).
    static void gains(double volume, double balance, float& left, float& right);

    EffectItemNumber volume { items, L"音量", 100, 0, 1000, 0.01 };
    EffectItemNumber balance { items, L"左右", 0, -100, 100, 0.01 };
    EffectItemLayerRange layerRange { items, L"対象レイヤー数", 0, 0, 1000 };
};

} // namespace Effect
