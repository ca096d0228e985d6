// The section the preview asks a focus object's anchors of: the object's frames and
// effects in a 1920 × 1080 scene, its anchors going to sink, at the given time.
#pragma once

#include <memory>
#include <vector>

#include "effect/context/VideoContext.h"

namespace BuiltinTest {

inline void placeFocusSection(Effect::VideoContext& context, const Effect::ObjectFrames& frames,
    const std::vector<std::shared_ptr<Effect::EffectBase>>& effects, Anchor::AnchorSink& sink, double time)
{
    context.object = &frames;
    context.objectEffects = &effects;
    context.anchorList = &sink;
    context.sceneWidth = 1920;
    context.sceneHeight = 1080;
    context.focusObject = 1;
    context.updateObjectTime(time);
}

} // namespace BuiltinTest
