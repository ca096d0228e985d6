// Definition of the "音声波形表示" input.
#include "catalogue/WaveImageInput.h"

#include "effect/movement/MovementList.h"

namespace Effect {

WaveImageInput::WaveImageInput()
    : EffectBase(L"音声波形表示", typeInput, mediaVideo, L"カスタムオブジェクト")
{
    // The items have in-class initialisers, so playPosition already exists with its range of 0 to
    // 20000 when this body adjusts it.
    playPosition.setFixedMovement(MovementList::movieRange());
    playPosition.extraMovements = &MovementList::offerMovieRange;
}

std::shared_ptr<EffectBase> WaveImageInput::createInstance() { return std::make_shared<WaveImageInput>(); }

} // namespace Effect
