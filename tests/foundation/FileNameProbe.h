// What tests reach of the path variables: they point the folders at temporary places.
#pragma once

#include <mutex>

#include "foundation/FileName.h"

namespace System {

struct FileNameProbe {
    // Empties the table, so that the next expansion fills it again from the environment as
    // it is then.
    static void resetVariableList()
    {
        std::lock_guard lock(FileName::tableMutex_);
        FileName::variables_.clear();
    }
};

} // namespace System
