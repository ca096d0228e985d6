// "音声再生": the output stage of audio objects, with a volume and a balance.
#pragma once

#include "effect/core/EffectBase.h"
#include "effect/output/OutputAudioEffect.h"

namespace Effect {

class AudioOutput : public EffectBase, public OutputAudioEffect {
public:
    AudioOutput();
    std::shared_ptr<EffectBase> createInstance() override;
    void outputAudio(
        RenderContext& section, Media::AudioBuffer& mix, std::unique_ptr<Media::AudioBuffer>& audio) override;
};

} // namespace Effect
