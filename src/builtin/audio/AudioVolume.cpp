// The samples stay as they are: the gains ride along to the output's mix.
#include "builtin/audio/AudioVolume.h"

#include "effect/context/AudioContext.h"

namespace Effect {

AudioVolume::AudioVolume()
    : BuiltinEffect(L"音量調整", typeFilter, mediaAudio, mediaAudio, L"音声効果")
{
}

std::unique_ptr<Media::AudioBuffer> AudioVolume::filterAudio(
    RenderContext& context, std::unique_ptr<Media::AudioBuffer> audio)
{
    auto& section = AudioContext::of(context);
    const float v = static_cast<float>(volume.getValue(section) / 100);
    section.leftGain *= v;
    section.rightGain *= v;
    const float p = static_cast<float>(balance.getValue(section) / 100);
    if (p > 0)
        section.leftGain *= 1 - p;
    else if (p < 0)
        section.rightGain *= 1 + p;
    return audio;
}

} // namespace Effect
