// What the anchor tests read of a drag: its mode (0 none, 1 objects, 2 camera, ...) and
// how many objects it moves.
#pragma once

#include <cstddef>

#include "ui/preview/AnchorControl.h"

namespace Preview {

struct AnchorControlProbe {
    static int dragMode(const AnchorControl& control) { return control.dragMode_; }
    static size_t dragEventCount(const AnchorControl& control) { return control.drags_.size(); }
};

} // namespace Preview
