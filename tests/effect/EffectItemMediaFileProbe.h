// What the start-up test reads of the media-file items: whether the program installed the
// media access they all draw through.
#pragma once

#include "effect/item/EffectItemMediaFile.h"
#include "foundation/InstalledHook.h"

namespace Effect {

struct EffectItemMediaFileProbe {
    static bool hasMediaAccess() { return EffectItemMediaFile::accessHook().current().getImage != nullptr; }
};

} // namespace Effect
