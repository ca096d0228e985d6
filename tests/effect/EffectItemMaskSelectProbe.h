// What the start-up test reads of the mask items: whether the program installed the
// renderer they all draw their masks through.
#pragma once

#include "effect/item/EffectItemMaskSelect.h"
#include "foundation/InstalledHook.h"

namespace Effect {

struct EffectItemMaskSelectProbe {
    static bool hasRenderer() { return EffectItemMaskSelect::rendererHook().current().render != nullptr; }
};

} // namespace Effect
