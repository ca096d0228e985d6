// A table of display names by number, for the option lists of effects.
#pragma once

#include <initializer_list>
#include <map>

namespace System {

class NameTable {
public:
    struct Entry {
        int key;
        const wchar_t* name; // a static text
    };

    // The first entry of a key wins.
    NameTable(std::initializer_list<Entry> list);

    // Key order: the order in which lists show the names.
    const std::map<int, const wchar_t*>& names() const { return names_; }

private:
    std::map<int, const wchar_t*> names_;
};

} // namespace System
