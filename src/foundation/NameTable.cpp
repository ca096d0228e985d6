// Tables of names by number.
#include "foundation/NameTable.h"

namespace System {

NameTable::NameTable(std::initializer_list<Entry> list)
{
    for (const Entry& entry : list)
        names_.emplace(entry.key, entry.name);
}

} // namespace System
