// Registration order of the built-in movements and effects.
#include "effect/catalogue/BuiltinRegistration.h"

#include "effect/catalogue/AudioBufferLoad.h"
#include "effect/catalogue/AudioLoad.h"
#include "effect/catalogue/BeforeObjectLoad.h"
#include "effect/catalogue/EffectService.h"
#include "effect/catalogue/FigureLoad.h"
#include "effect/catalogue/FrameLoad.h"
#include "effect/catalogue/ImageLoad.h"
#include "effect/catalogue/ModelLoad.h"
#include "effect/catalogue/MovieLoad.h"
#include "effect/catalogue/SceneLoad.h"
#include "effect/catalogue/TextInput.h"
#include "effect/catalogue/WaveImageInput.h"
#include "effect/framework/MovementList.h"

namespace Effect {

void BuiltinRegistration::registerMovements(EffectService& service)
{
    // The framework keeps one instance of each built-in movement (numeric items point at
    // them from construction on), so the registry records those very instances.
    for (const auto& movement : MovementList::builtins())
        service.addMovement(movement);
}

void BuiltinRegistration::registerEffects(EffectService& service)
{
    // Each entry's place is its default menu order; a new built-in goes where its menu
    // position belongs, never simply at the end.
    service.registerEffect<MovieLoad>();
    service.registerEffect<ImageLoad>();
    service.registerEffect<AudioLoad>();
    service.registerEffect<ModelLoad>();
    service.registerEffect<TextInput>();
    service.registerEffect<FigureLoad>();
    service.registerEffect<SceneLoad>();
    service.registerEffect<FrameLoad>();
    service.registerEffect<AudioBufferLoad>();
    service.registerEffect<BeforeObjectLoad>();
    // The outputs and the controls come here, before the waveform object.
    service.registerEffect<WaveImageInput>();
    // The filters by category, then the filter object, follow the waveform object.
}

} // namespace Effect
