// Display names of the keys shortcuts can use, by virtual-key code. Built before the
// program starts; the shortcut table completes it once at start-up from system.conf.
#pragma once

#include <string>
#include <unordered_map>

#include "foundation/IniFile.h"

namespace System {

class KeyNameTable {
public:
    // The name of a key code, or null when the code has none.
    static const std::wstring* find(int code);
    // Adds or replaces names from the entries of system.conf's KeyCode section: the key
    // is a decimal code (only its low 12 bits count), the value the name. Entries whose
    // key is not a number or whose value is empty are skipped.
    static void addKeyCodes(const IniFile::SectionRef& section);

private:
    static std::unordered_map<int, std::wstring> builtinNames();
    // Written once on the main thread at start-up, then only read.
    static std::unordered_map<int, std::wstring>& table();
    friend struct KeyNameTableProbe; // tests go back to the built-in names between cases
};

} // namespace System
