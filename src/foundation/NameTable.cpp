// Two-way number/name tables.
#include "foundation/NameTable.h"

namespace System {

NameTable::NameTable(std::initializer_list<Entry> list)
{
    // emplace leaves an existing key alone, which is what lets the first entry win.
    for (const Entry& entry : list)
        names_.emplace(entry.key, entry.name);
    // Walking names_ in ascending key order puts the smallest key of a shared name in first.
    for (const auto& [key, name] : names_)
        keys_.emplace(name, key);
}

const wchar_t* NameTable::findName(int key) const
{
    const auto found = names_.find(key);
    return found == names_.end() ? nullptr : found->second;
}

bool NameTable::findKey(const std::wstring& name, int& key) const
{
    const auto found = keys_.find(name);
    // On a miss the caller's key keeps its value.
    if (found == keys_.end())
        return false;
    key = found->second;
    return true;
}

} // namespace System
