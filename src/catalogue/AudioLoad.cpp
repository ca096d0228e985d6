// Definition of the "音声ファイル" input.
#include "catalogue/AudioLoad.h"

#include "effect/movement/MovementList.h"

namespace Effect {

// Defines the audio-file input and ties its play position to the movie-range movements;
// createInstance reruns this constructor, so instances are set up alike.
AudioLoad::AudioLoad()
    : EffectBase(L"音声ファイル", typeInput, mediaAudio, L"")
{
    playPosition.setFixedMovement(MovementList::movieRange());
    playPosition.extraMovements = &MovementList::offerMovieRange;
}

std::shared_ptr<EffectBase> AudioLoad::createInstance() { return std::make_shared<AudioLoad>(); }

} // namespace Effect
