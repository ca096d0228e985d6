// The shared drop-down list of the list rows.
#include "ui/settings/EffectItemSelectBase.h"

#include "platform/gui/PopupList.h"
#include "platform/gui/Surface.h"
#include "ui/settings/SettingText.h"
#include "window/ListBox.h"
#include "window/WindowService.h"
#include "window/control/TextButtonWheelControl.h"

namespace Component {

// Runs the drop-down of a list row on the one shared list box. bindListButton must come first, as
// it stores the button and wires its press to showList, which fills the box from choices() and
// routes a picked row to select(). Whether the open list belongs to this row is decided by
// comparing its owner with listButton. The destructor makes the same comparison without
// dereferencing the button, which a derived row may already have destroyed.
EffectItemSelectBase::~EffectItemSelectBase()
{
    if (listButton && Window::ListBox::isShown() && Window::ListBox::owner() == listButton)
        Window::ListBox::hide();
}

std::wstring EffectItemSelectBase::getEntryName(const std::map<int32_t, const wchar_t*>& list, int key)
{
    const auto found = list.find(key);
    if (found == list.end())
        throw std::out_of_range("invalid map<K, T> key");
    // A listed key whose name is null gives an empty text; only a missing key throws.
    return SettingText::effect(found->second ? found->second : L"");
}

void EffectItemSelectBase::bindListButton(Control::TextButtonWheelControl& button, Window::WindowService& windows)
{
    listButton = &button;
    windowService = &windows;
    button.onClick = [this](Control::ButtonControl&) { showList(); };
    // The wheel belongs to the list only while it is open for this button.
    button.acceptWheel = [](Control::TextButtonWheelControl& self) {
        return Window::ListBox::isShown() && Window::ListBox::owner() == &self;
    };
    // Only the sign of the turn counts: a delta of -120 or -240 moves one row down.
    button.onWheel = [](Control::TextButtonWheelControl&, int delta) {
        // Towards the user (a negative turn) is the next row.
        Window::ListBox::moveSelection(delta < 0 ? 1 : -1);
    };
}

void EffectItemSelectBase::showList()
{
    if (!listButton || !listButton->window)
        return;
    Window::ListBox::initialize();
    const int current = currentKey();
    for (const auto& [key, name] : choices()) {
        // Each entry keeps its own copy of the key, since its callback runs when a row is chosen,
        // after this loop has ended.
        const int chosen = key;
        Window::ListBox::addItem(
            SettingText::effect(name ? name : L""), [this, chosen] { select(chosen); }, key == current);
    }
    // Both sizes stay 0 when no window service is bound; only the height is passed on to the list
    // box.
    int mainWidth = 0;
    int mainHeight = 0;
    if (windowService)
        windowService->mainWindow().clientSize(mainWidth, mainHeight);
    const Window::MouseRect& r = listButton->fullRect;
    Window::ListBox::show(
        *listButton->window, r.x, r.y, r.w, r.h, listButton, mainHeight, Platform::Gui::PopupList::screenBottom());
}

} // namespace Component
