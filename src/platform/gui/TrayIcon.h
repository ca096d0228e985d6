// A notice in the desktop's notification area, where the desktop has one.
#pragma once

#include <string>

namespace Platform::Gui {

class TrayIcon {
public:
    // False when the desktop has no notification area.
    static bool show(const std::wstring& title, const std::wstring& message);
    static void remove();
};

} // namespace Platform::Gui
