// What the render tests read of a worker: how many scenes its walk is inside (none once a
// render is over).
#pragma once

#include <cstddef>

#include "render/RenderWorkerBase.h"

namespace Render {

struct RenderWorkerBaseProbe {
    static size_t recursionKeyCount(const RenderWorkerBase& worker) { return worker.recursionKeys_.size(); }
};

} // namespace Render
