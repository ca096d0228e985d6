// The seconds and frames an object has run at the frame being rendered, as the animated
// filters measure their waves and shakes.
#pragma once

#include "effect/context/RenderContext.h"

namespace Effect {

class ElapsedTime {
public:
    // Frames since the object's first frame (the part's own time for a delayed part).
    static int frames(const RenderContext& section);
    // The same in seconds at the scene's rate; 0 when the rate is unknown.
    static double seconds(const RenderContext& section);
};

} // namespace Effect
