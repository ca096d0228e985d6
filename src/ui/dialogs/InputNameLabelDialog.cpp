// Name and label dialog.
#include "ui/dialogs/InputNameLabelDialog.h"

#include "ui/dialogs/DialogItemNameComboBox.h"
#include "ui/dialogs/DialogItemNameText.h"

namespace Dialog {

// Shows a name row above a label row and copies both texts back after OK. show picks the kind of
// label box and ask does the rest, so a derived dialog can pass another kind.
bool InputNameLabelDialog::show(std::wstring& name, std::wstring& label, const std::vector<std::wstring>& labels,
    QWidget* owner, Window::WindowService* service)
{
    return ask(L"パレット名", name, std::make_unique<DialogItemNameComboBox>(label), label, labels, owner, service);
}

bool InputNameLabelDialog::ask(const std::wstring& nameLabel, std::wstring& name,
    std::unique_ptr<DialogItemComboBox> labelItem, std::wstring& label, const std::vector<std::wstring>& labels,
    QWidget* owner, Window::WindowService* service)
{
    items.clear();
    auto* nameItem = addItem(std::make_unique<DialogItemNameText>(name));
    nameItem->label = nameLabel;
    // Ownership moves to the dialog here, so labelItem is empty afterwards and labelRow is used
    // instead.
    auto* labelRow = addItem(std::move(labelItem));
    labelRow->label = L"ラベル";
    labelRow->entries = labels;
    if (!create(0, owner, service))
        return false;
    name = nameItem->text;
    label = labelRow->text;
    return true;
}

} // namespace Dialog
