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

    EffectItemGroupLabel audioLabel { items, L"音声" };
    EffectItemNumber volume { items, L"音量", 100, 0, 1000, 0.01 };
    EffectItemNumber balance { items, L"左右", 0, -100, 100, 0.01 };
};

} // namespace Effect
