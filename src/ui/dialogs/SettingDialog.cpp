// Items bound to stored values, written back on OK.
#include "ui/dialogs/SettingDialog.h"

#include "ui/dialogs/DialogItemInteger.h"
#include "ui/dialogs/DialogItemListBox.h"

namespace Dialog {

// Each add method creates an item and queues a closure that copies the item's value into the
// setting. run shows the dialog and calls the closures only after OK, so derived dialogs add their
// items first and call run last.
DialogItemListBox* SettingDialog::addChoice(
    const wchar_t* label, System::Config::Int& value, std::initializer_list<const wchar_t*> choices)
{
    auto* item = addItem(std::make_unique<DialogItemListBox>(label, value));
    for (const wchar_t* choice : choices)
        item->addString(choice);
    // Holds the item pointer and a reference to the setting, so both must outlive run.
    onAccept([item, &value] { value = item->selected; });
    return item;
}

DialogItemListBox* SettingDialog::addSwitch(
    const wchar_t* label, System::Config::Int& value, const wchar_t* off, const wchar_t* on)
{
    DialogItemListBox* item = addChoice(label, value, { off, on });
    // addChoice selects the position equal to the value, which fits only 0 and 1. A stored 5 is
    // shown as on here, and OK then stores 1.
    item->selected = value != 0 ? 1 : 0;
    return item;
}

DialogItemInteger* SettingDialog::addInteger(const wchar_t* label, System::Config::Int& value, int minimum, int maximum)
{
    auto* item = addItem(std::make_unique<DialogItemInteger>(label, value, minimum, maximum));
    onAccept([item, &value] { value = item->value; });
    return item;
}

void SettingDialog::onAccept(std::function<void()> store) { stores_.push_back(std::move(store)); }

bool SettingDialog::run(DialogHost host)
{
    // Taken out before the dialog runs, so that a cancelled run leaves no closures behind for the
    // next one.
    std::vector<std::function<void()>> stores = std::move(stores_);
    stores_.clear();
    if (!create(0, host.owner, host.service))
        return false;
    for (const auto& store : stores)
        store();
    return true;
}

} // namespace Dialog
