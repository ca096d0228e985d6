// The one-line field that stands in for a value button while a value is typed: Return
// and Escape end the entry, and so does losing the focus; the owner then shows its
// button again. It takes the focus only while its owner is shown and accepts input.
#pragma once

#include <functional>
#include <string>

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

    // Stands in for the owner's button (on) or hands its place back: on, it shows text
    // selected for replacing and takes the focus; off, it gives the focus up. Both are
    // painted.
    void standIn(Window::WindowControl& button, bool on, const std::wstring& shown);
    // Gives the focus up if it holds it. The owner's destructor calls this first, so that
    // the focus-lost handling (the end of the entry) still reaches a whole owner.
    void releaseFocus();

private:
    Window::WindowControl& owner_;
    std::function<void(bool on)> setEditMode_;
    bool keepWheel_;
};

} // namespace Control
