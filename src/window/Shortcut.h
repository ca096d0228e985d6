// One named keyboard shortcut, and the key codes' display names.
#pragma once

#include <functional>
#include <string>

namespace Window {

struct Shortcut {
    static constexpr int alt = 0x1000;
    static constexpr int shift = 0x2000;
    static constexpr int ctrl = 0x4000;

    std::wstring name;
    int code = 0;
    int defaultCode = 0;
    std::function<void()> callback;
    const void* menu = nullptr; // the menu holding the item, or null
    int menuCommandId = 0;

    // "Ctrl+", "Shift+", "Alt+", then the key's name; empty (and a WARN) for a key
    // without a name.
    static std::wstring getCodeName(int code);
};

} // namespace Window
