// A scope that keeps every window of the program from taking input while a modal loop
// (a file dialog, a message box, a code-built dialog) runs, and gives it back after.
#pragma once

#include <functional>
#include <unordered_map>

namespace Platform::Gui {
class Surface;
}

namespace Window {

class WindowService;

class WindowDisabler {
public:
    // stopPlayback: stops preview playback first, when the render workers exist.
    explicit WindowDisabler(WindowService& service, const std::function<void()>& stopPlayback = {});
    ~WindowDisabler();
    WindowDisabler(const WindowDisabler&) = delete;
    WindowDisabler& operator=(const WindowDisabler&) = delete;

private:
    WindowService& service_;
    // Each window with whether it was enabled; windows already disabled stay so.
    std::unordered_map<Platform::Gui::Surface*, bool> windows_;
};

} // namespace Window
