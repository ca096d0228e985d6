// "音声再生": the output stage of audio objects, with a volume and a balance.
#pragma once

#include "effect/core/EffectBase.h"
#include "effect/item/EffectItemGroupLabel.h"
#include "effect/item/EffectItemNumber.h"
#include "effect/output/OutputAudioEffect.h"

namespace Effect {

class AudioOutput : public EffectBase, public OutputAudioEffect {
public:
    AudioOutput();
    std::shared_ptr<EffectBase> createInstance() override;
    void outputAudio(
        RenderContext& section, Media::AudioBuffer& mix, std::unique_ptr<Media::AudioBuffer>& audio) override;

    EffectItemGroupLabel label { items, L"音声" };
    EffectItemNumber volume { items, L"音量", 100, 0, 1000, 0.01 };
    EffectItemNumber balance { items, L"左右", 0, -100, 100, 0.01 };
};

} // namespace Effect
