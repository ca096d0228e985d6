// Definition of the "動画ファイル" input.
#include "catalogue/MovieLoad.h"

#include "effect/movement/MovementList.h"

namespace Effect {

MovieLoad::MovieLoad()
    : EffectBase(L"動画ファイル", typeInput, mediaVideoAudio, L"")
{
    // The items are already built when this body runs, and createInstance uses the same
    // constructor, so each instance gets both settings.
    playPosition.setFixedMovement(MovementList::movieRange());
    playPosition.extraMovements = &MovementList::offerMovieRange;
}

std::shared_ptr<EffectBase> MovieLoad::createInstance() { return std::make_shared<MovieLoad>(); }

} // namespace Effect
