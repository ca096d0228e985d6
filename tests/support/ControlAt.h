// Finds a control the way a press finds it: the mouse service's hit test at a point of a
// toolkit window, kept to receivers of one kind. Tests reach a pane's buttons, boxes and
// strips this way, where the user would press them.
#pragma once

#include <stdexcept>
#include <string>

#include "window/WindowMouse.h"
#include "window/WindowMouseService.h"

namespace TestSupport {

// The control of kind T that a press at x, y of the window reaches; throws when none is
// there (so a test fails instead of following a null).
template <class T> T& controlAt(Platform::Gui::Surface* window, int x, int y)
{
    auto& mouse = Window::WindowMouseService::instance();
    Window::WindowMouse* hit = mouse.findMouseIf(
        window, x, y, [](Window::WindowMouse& receiver) { return dynamic_cast<T*>(&receiver) != nullptr; });
    // A hit test's answer is the dispatcher's until it is done; here nobody dispatches.
    mouse.releaseGuard();
    // A press in progress keeps every hit on the receiver it captured.
    T* found = dynamic_cast<T*>(hit);
    if (!found)
        throw std::runtime_error("no such control at " + std::to_string(x) + "," + std::to_string(y));
    return *found;
}

} // namespace TestSupport
