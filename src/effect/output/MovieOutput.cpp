// The movie output's sound path.
#include "effect/output/MovieOutput.h"

namespace Effect {

// BasicOutput comes first because it holds the items list that OutputAudioEffect then appends its
// sound items to, so they follow the picture items.
MovieOutput::MovieOutput()
    : BasicOutput(L"映像再生", mediaVideoAudio)
    , OutputAudioEffect(items)
{
}

std::shared_ptr<EffectBase> MovieOutput::createInstance() { return std::make_shared<MovieOutput>(); }

void MovieOutput::outputAudio(
    RenderContext& section, Media::AudioBuffer& mix, std::unique_ptr<Media::AudioBuffer>& audio)
{
    outputWithVolume(section, mix, audio.get());
}

} // namespace Effect
