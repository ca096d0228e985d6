// The undo steps of one scene, newest first, and how many of them are undone.
#pragma once

#include <cstdint>
#include <deque>
#include <memory>
#include <vector>

#include "edit/UndoItem.h"

namespace Undo {

using UndoStep = std::vector<std::unique_ptr<UndoItem>>;

struct UndoHistory {
    std::deque<UndoStep> steps; // position 0 is the newest
    uint64_t undone = 0; // steps from position 0 that are undone (the redo branch)
};

} // namespace Undo
