// "音声再生": the output stage of audio objects, with a volume and a balance.
#pragma once

#include "effect/framework/EffectBase.h"
#include "effect/framework/EffectItemGroupLabel.h"
#include "effect/framework/EffectItemNumber.h"
#include "effect/framework/OutputAudioEffect.h"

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
