// The drop-down list that the list rows (combo file, font, mask source, select) share:
// the item's choices in the one popup list box under the row's list button; a chosen
// row, or a wheel turn over the button while its list is open, selects that key.
#pragma once

#include <cstdint>
#include <map>
#include <string>

namespace Control {
class TextButtonWheelControl;
}

namespace Window {
class WindowService;
}

namespace Component {

class EffectItemSelectBase {
public:
    // A list still open for this row closes: its choices would reach a row that is gone.
    virtual ~EffectItemSelectBase();
    // Commits key as the item's choice, as one undoable edit.
    virtual void select(int key) = 0;

    // The name stored under key, translated; a key the list lacks throws std::out_of_range.
    static std::wstring getEntryName(const std::map<int32_t, const wchar_t*>& list, int key);

    // Wires the list button: a press opens the list, the wheel steps it while it is open
    // for this button.
    void bindListButton(Control::TextButtonWheelControl& button, Window::WindowService& windows);
    // Fills the list box with the choices (the current key's row selected) and opens it
    // under the list button.
    void showList();
    // The choices and the current key, read when the list opens.
    virtual const std::map<int32_t, const wchar_t*>& choices() const = 0;
    virtual int currentKey() const = 0;

    Control::TextButtonWheelControl* listButton = nullptr;
    Window::WindowService* windowService = nullptr;
};

} // namespace Component
