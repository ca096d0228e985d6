// The samples stay as they are: the gains ride along to the output's mix.
#include "builtin/audio/AudioVolume.h"

#include "effect/context/AudioContext.h"
#include "effect/output/OutputAudioEffect.h"

namespace Effect {

AudioVolume::AudioVolume()
    : BuiltinEffect(L"音量調整", typeFilter, mediaAudio, mediaAudio, L"音声効果")
{
}

std::unique_ptr<Media::AudioBuffer> AudioVolume::filterAudio(
    RenderContext& context, std::unique_ptr<Media::AudioBuffer> audio)
{
    OutputAudioEffect::applyVolume(AudioContext::of(context), volume, balance);
    return audio;
}

} // namespace Effect
