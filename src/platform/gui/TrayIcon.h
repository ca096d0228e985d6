// A notice in the desktop's notification area, where the desktop has one.
#pragma once

#include <string>

namespace Platform::Gui {

class TrayIcon {
public:
    // False when the desktop has no notification area.
    static bool show(const std::wstring& title, const std::wstring& message);
    static void remove();
    // Deletes the icon. Runs before the application object goes: the icon a notification
    // area docks is a window, and a window deleted after the application has torn down
    // its display connection faults.
    static void release();
};

} // namespace Platform::Gui
