// The movie output's sound path.
#include "effect/output/MovieOutput.h"

#include "effect/context/AudioContext.h"

namespace Effect {

MovieOutput::MovieOutput()
    : BasicOutput(L"映像再生", mediaVideoAudio)
{
    audioLabel.noSave = 1;
}

std::shared_ptr<EffectBase> MovieOutput::createInstance() { return std::make_shared<MovieOutput>(); }

void MovieOutput::outputAudio(
    RenderContext& section, Media::AudioBuffer& mix, std::unique_ptr<Media::AudioBuffer>& audio)
{
    if (audio)
        outputWithVolume(AudioContext::of(section), mix, *audio, volume, balance);
}

} // namespace Effect
