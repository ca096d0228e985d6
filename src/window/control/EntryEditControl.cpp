// The typed entry of a value button: how it ends and when it may take the focus.
#include "window/control/EntryEditControl.h"

#include "window/WindowMouseService.h"

namespace Control {

// Runs one typed entry from taking the focus to losing it. Ending keys, a lost focus and
// setFocus(false) lead to procKillFocus, which tells the owner through setEditMode_ to leave edit
// mode. standIn does the visible swap of button and field.
EntryEditControl::EntryEditControl(
    Window::WindowControl& owner, std::function<void(bool on)> setEditMode, bool keepWheel)
    : EditControl(owner)
    , owner_(owner)
    , setEditMode_(std::move(setEditMode))
    , keepWheel_(keepWheel)
{
    if (keepWheel_)
        wheelEnabled = true;
}

bool EntryEditControl::procKeyDown(int key) { return endEntryKey(key) || EditControl::procKeyDown(key); }

void EntryEditControl::procKillFocus(Window::WindowMouse* next)
{
    // The base handling goes first, so the wheel setting below is the one that stands.
    EditControl::procKillFocus(next);
    if (keepWheel_)
        wheelEnabled = true;
    setEditMode_(false);
    mouseService->setCurrentCursor(Window::MouseCursor::arrow);
}

void EntryEditControl::setFocus(bool focus)
{
    // Focus is asked of the owner through its callback; standIn calls the base setFocus instead,
    // which avoids entering that callback again.
    if (focus)
        setEditMode_(true);
    else
        procKillFocus(nullptr);
}

bool EntryEditControl::canFocus() { return owner_.visible && owner_.acceptsInput(); }

void EntryEditControl::standIn(Window::WindowControl& button, bool on, const std::wstring& shown)
{
    button.visible = !on;
    visible = on;
    if (on) {
        text = shown;
        updateTextLayout();
        updateScroll();
        selectForEntry();
        if (mouseService->focusMouse() != this)
            EditControl::setFocus(true);
    } else {
        releaseFocus();
    }
    procPaint();
    button.procPaint();
}

void EntryEditControl::releaseFocus()
{
    // Without this test, ending an entry would take the focus from another control.
    if (mouseService->focusMouse() == this)
        mouseService->killFocus(nullptr);
}

} // namespace Control
