// The audio part of the render context: the gains the output stage mixes with. The
// audio render pipeline's section derives from it.
#pragma once

#include "effect/context/RenderContext.h"

namespace Effect {

struct AudioContext : RenderContext {
    virtual ~AudioContext() = default;

    // Audio operations of effects receive the render context they were given as this.
    static AudioContext& of(RenderContext& context) { return static_cast<AudioContext&>(context); }

    double time = 0; // the frame as a time
    float leftGain = 1; // the object's gains, changed by its output stage
    float rightGain = 1;
    bool inGroup = false; // inside a group audio control, whose gains apply too
    float groupLeftGain = 1;
    float groupRightGain = 1;
    bool hasExtraGain = false; // a further gain pair given by the pipeline
    float extraLeftGain = 1;
    float extraRightGain = 1;
};

} // namespace Effect
