// What the desktop does for the program outside its own windows: opening a folder in
// the file manager, and the title of a window.
#pragma once

#include <string>

namespace Platform::Gui {

class Surface;

class DesktopShell {
public:
    // The folder (or file) is handed over as a location, never through a command line, so
    // no character of the path is read as anything but a path. False when refused.
    static bool openLocalPath(const std::wstring& path);
    static void setWindowTitle(Surface& window, const std::wstring& title);
};

} // namespace Platform::Gui
