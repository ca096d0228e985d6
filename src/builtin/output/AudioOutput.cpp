// The audio output: mixes the object's block into the scene's with its gains.
#include "builtin/output/AudioOutput.h"

namespace Effect {

AudioOutput::AudioOutput()
    : EffectBase(L"音声再生", typeOutput, mediaAudio, mediaAudio, L"")
    , OutputAudioEffect(items)
{
}

std::shared_ptr<EffectBase> AudioOutput::createInstance() { return std::make_shared<AudioOutput>(); }

void AudioOutput::outputAudio(
    RenderContext& section, Media::AudioBuffer& mix, std::unique_ptr<Media::AudioBuffer>& audio)
{
    outputWithVolume(section, mix, audio.get());
}

} // namespace Effect
