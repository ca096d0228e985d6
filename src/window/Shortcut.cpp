// Display names of key codes.
#include "window/Shortcut.h"

#include "foundation/KeyNameTable.h"
#include "foundation/Log.h"

namespace Window {

std::wstring Shortcut::getCodeName(int code)
{
    // The low 12 bits are the key, the modifier bits lie above them: 0x6041 is key 0x41 with ctrl
    // and shift, shown as "Ctrl+Shift+" and the key's name.
    const std::wstring* key = System::KeyNameTable::find(code & 0xFFF);
    if (!key) {
        System::Log::warn("Window::Shortcut::getCodeName", "invalid shortcut key code. %08x", unsigned(code));
        return {};
    }
    std::wstring name;
    if (code & ctrl)
        name += L"Ctrl+";
    if (code & shift)
        name += L"Shift+";
    if (code & alt)
        name += L"Alt+";
    return name + *key;
}

} // namespace Window
