// What the drag tests read of the object area: the drag running, idle once a gesture ends.
#pragma once

#include "ui/timeline/ObjectArea.h"

namespace Component {

struct ObjectAreaProbe {
    static ObjectArea::DragMode mode(const ObjectArea& area) { return area.mode_; }
};

} // namespace Component
