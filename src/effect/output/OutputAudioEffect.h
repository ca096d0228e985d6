// The audio side of output effects: mixing the object's block into the scene's mix
// with the object's gains, and the volume and balance of the audio outputs (whose rule
// the volume filter applies as well).
#pragma once

#include <memory>

#include "effect/item/EffectItemGroupLabel.h"
#include "effect/item/EffectItemNumber.h"
#include "media/AudioBuffer.h"

namespace Effect {

struct AudioContext;
struct RenderContext;

class OutputAudioEffect {
public:
    // Appends the "音声" group (its label is not saved) to the output's items, after
    // those the output declared before.
    explicit OutputAudioEffect(EffectItemList& items);
    virtual ~OutputAudioEffect() = default;

    // Adds audio into mix with the context's gains, times the enclosing group's and
    // any extra pair the context carries.
    static void mixOutputAudio(const AudioContext& context, Media::AudioBuffer& mix, const Media::AudioBuffer& audio);
    // Volume (percent) scales both gains; balance (-100 … 100) takes from the left
    // above 0 and from the right below.
    static void applyVolume(AudioContext& context, const EffectItemNumber& volume, const EffectItemNumber& balance);
    // applyVolume with the output's own items, then the block (if any) is mixed.
    void outputWithVolume(RenderContext& section, Media::AudioBuffer& mix, const Media::AudioBuffer* audio) const;

    EffectItemGroupLabel audioLabel;
    EffectItemNumber volume;
    EffectItemNumber balance;
};

} // namespace Effect
