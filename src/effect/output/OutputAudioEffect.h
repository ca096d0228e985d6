// The audio side of output effects: mixing the object's block into the scene's mix
// with the object's gains, and the volume and balance rule of the audio outputs (which
// the volume filter applies as well).
#pragma once

#include "media/AudioBuffer.h"

namespace Effect {

struct AudioContext;
class EffectItemNumber;

class OutputAudioEffect {
public:
    virtual ~OutputAudioEffect() = default;

    // Adds audio into mix with the context's gains, times the enclosing group's and
    // any extra pair the context carries.
    static void mixOutputAudio(const AudioContext& context, Media::AudioBuffer& mix, const Media::AudioBuffer& audio);
    // Volume (percent) scales both gains; balance (-100 … 100) takes from the left
    // above 0 and from the right below.
    static void applyVolume(AudioContext& context, const EffectItemNumber& volume, const EffectItemNumber& balance);
    // applyVolume, then the block is mixed.
    static void outputWithVolume(AudioContext& context, Media::AudioBuffer& mix, const Media::AudioBuffer& audio,
        const EffectItemNumber& volume, const EffectItemNumber& balance);
};

} // namespace Effect
