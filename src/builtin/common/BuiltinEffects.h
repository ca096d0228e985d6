// Effect::BuiltinEffects: the classes that draw the built-in effects, handed to the
// registry so that each takes its place in the built-in order.
#pragma once

#include "catalogue/EffectService.h"

namespace Effect {

class BuiltinEffects {
public:
    // Every built-in effect whose drawing class exists, keyed by its display name.
    static EffectService::BuiltinClasses classes();
};

} // namespace Effect
