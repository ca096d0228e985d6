// "映像再生": the output of objects with picture and sound; the picture as the standard
// output draws it, the sound mixed with a volume and a balance.
#pragma once

#include "effect/output/BasicOutput.h"
#include "effect/output/OutputAudioEffect.h"

namespace Effect {

class MovieOutput : public BasicOutput, public OutputAudioEffect {
public:
    MovieOutput();
    std::shared_ptr<EffectBase> createInstance() override;
    void outputAudio(
        RenderContext& section, Media::AudioBuffer& mix, std::unique_ptr<Media::AudioBuffer>& audio) override;
};

} // namespace Effect
