// Definition of the "シーン" input.
#include "catalogue/SceneLoad.h"

#include "effect/movement/MovementList.h"

namespace Effect {

SceneLoad::SceneLoad()
    : EffectBase(L"シーン", typeInput, mediaVideoAudio, L"")
{
    // movieRange() is called here each time an instance is built, whereas offerMovieRange is only
    // stored by address.
    playPosition.setFixedMovement(MovementList::movieRange());
    playPosition.extraMovements = &MovementList::offerMovieRange;
}

std::shared_ptr<EffectBase> SceneLoad::createInstance() { return std::make_shared<SceneLoad>(); }

// Only query 0 answers 1; any other value, negative ones included, answers 0.
int SceneLoad::getAudioTrackInfo(int query) { return query == 0 ? 1 : 0; }

} // namespace Effect
