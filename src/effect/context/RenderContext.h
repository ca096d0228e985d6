// The part of the per-object render context that the effect framework reads: the
// render pipeline fills it (its own section record derives from this one).
#pragma once

#include <cstdint>

#include "effect/context/ObjectFrames.h"
#include "effect/movement/SectionPosition.h"

namespace Effect {

struct RenderContext {
    const ObjectFrames* object = nullptr; // the object being rendered
    int layerIndex = 0; // zero-based (scripts see it plus one)
    int drawIndex = 0; // the object's draw index ("index" of scripts)
    int drawCount = 1; // the number of parts the object is drawn in ("num" of scripts)
    int frameOffset = 0; // frames this part runs behind the object (its own time is frame - offset)
    int frame = 0; // the frame being rendered
    SectionPosition position; // where that frame lies in the object
    int sceneRate = 0; // the scene's frames per second = rate / scale; 0 when unknown
    int sceneScale = 1;
    // Set by the video render walker (a VideoContext) when the object's chain holds an
    // enabled 拡張色設定; its colour items are then resolved through the settings.
    uint8_t extendedColor = 0;
};

} // namespace Effect
