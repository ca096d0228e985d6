// The painter over a toolkit window's surface: draws inside the surface's current
// drawing scope, so the same drawing code also runs against a recording in tests.
#pragma once

#include "window/SurfaceDrawing.h"

namespace Window {

class SurfacePainter : public SurfaceDrawing<Painter> {
public:
    using SurfaceDrawing::SurfaceDrawing;
};

} // namespace Window
