// A two-way table between numbers and display names, for the option lists of effects.
#pragma once

#include <initializer_list>
#include <map>
#include <string>
#include <unordered_map>

namespace System {

class NameTable {
public:
    struct Entry {
        int key;
        const wchar_t* name; // a static text
    };

    // The first entry of a key wins; a name shared by several keys maps back to the
    // smallest of them.
    NameTable(std::initializer_list<Entry> list);

    // Key order: the order in which lists show the names.
    const std::map<int, const wchar_t*>& names() const { return names_; }
    // The name of a key, or null.
    const wchar_t* findName(int key) const;
    // The key of a name; false when no entry has it.
    bool findKey(const std::wstring& name, int& key) const;

private:
    std::map<int, const wchar_t*> names_;
    std::unordered_map<std::wstring, int> keys_;
};

} // namespace System
