// What tests reach of the key name table: they complete it and go back between cases.
#pragma once

#include "foundation/KeyNameTable.h"

namespace System {

struct KeyNameTableProbe {
    // Back to the built-in names, as the program has them before the start completes them.
    static void reset() { KeyNameTable::table() = KeyNameTable::builtinNames(); }
};

} // namespace System
