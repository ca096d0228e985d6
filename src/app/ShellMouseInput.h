// The edit service's view of the mouse: the window toolkit's mouse service and the
// keyboard's held modifiers. A selection click with Ctrl held keeps the selection until
// Ctrl is let go, through the mouse service's key hold.
#pragma once

#include <cstdint>
#include <functional>

#include "edit/MouseInput.h"

namespace Window {
class WindowMouseService;
}

namespace App {

class ShellMouseInput : public Edit::MouseInput {
public:
    // heldModifiers: the modifier bits held now (Ctrl 0x4000).
    ShellMouseInput(Window::WindowMouseService& mouse, std::function<int()> heldModifiers);

    bool isControlHeld() const override;
    bool isDoubleClick() const override;
    bool isDragging() const override;
    bool hasCapture() const override;
    uint32_t keyHoldKey() const override;
    // control is the toolkit's mouse receiver (Window::WindowMouse) of the pane; any
    // other control (the preview's anchors) holds nothing.
    void setKeyHoldTarget(void* control, uint32_t key) override;

private:
    Window::WindowMouseService& mouse_;
    std::function<int()> heldModifiers_;
};

} // namespace App
