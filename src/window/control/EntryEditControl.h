// The one-line field that stands in for a value button while a value is typed: Return
// and Escape end the entry, and so does losing the focus; the owner then shows its
// button again. It takes the focus only while its owner is shown and accepts input.
#pragma once

#include <functional>

#include "window/control/EditControl.h"

namespace Control {

class EntryEditControl : public EditControl {
public:
    // setEditMode switches the owner between its button (false) and this field (true).
    // keepWheel leaves the wheel working on the field after the entry ends.
    EntryEditControl(Window::WindowControl& owner, std::function<void(bool on)> setEditMode, bool keepWheel = false);

    bool procKeyDown(int key) override;
    void procKillFocus(Window::WindowMouse* next) override;
    void setFocus(bool focus) override;
    bool canFocus() override;

private:
    Window::WindowControl& owner_;
    std::function<void(bool on)> setEditMode_;
    bool keepWheel_;
};

} // namespace Control
