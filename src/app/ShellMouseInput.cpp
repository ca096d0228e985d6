#include "app/ShellMouseInput.h"

#include "window/WindowMouseService.h"

namespace App {

ShellMouseInput::ShellMouseInput(Window::WindowMouseService& mouse, std::function<int()> heldModifiers)
    : mouse_(mouse)
    , heldModifiers_(std::move(heldModifiers))
{
}

bool ShellMouseInput::isControlHeld() const { return heldModifiers_ && (heldModifiers_() & 0x4000) != 0; }
bool ShellMouseInput::isDoubleClick() const { return mouse_.isDoubleClick(); }
bool ShellMouseInput::isDragging() const { return mouse_.isDragging(); }
bool ShellMouseInput::hasCapture() const { return mouse_.captureMouse() != nullptr; }
uint32_t ShellMouseInput::keyHoldKey() const { return uint32_t(mouse_.keyHoldKey()); }

void ShellMouseInput::setKeyHoldTarget(void* control, uint32_t key)
{
    // Only a registered receiver can be told when the key is let go: the preview's anchors
    // select objects too but are no receiver of this service, and a hold on them would
    // call into an object of another kind when the key comes up.
    if (!mouse_.isReceiver(control))
        return;
    mouse_.setKeyHold(static_cast<Window::WindowMouse*>(control), int(key));
}

} // namespace App
