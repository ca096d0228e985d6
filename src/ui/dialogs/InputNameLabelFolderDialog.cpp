// Name and label path dialog.
#include "ui/dialogs/InputNameLabelFolderDialog.h"

#include "ui/dialogs/DialogItemNameFolderComboBox.h"
#include "ui/dialogs/DialogItemNameText.h"

namespace Dialog {

bool InputNameLabelFolderDialog::show(const std::wstring& nameLabel, std::wstring& name, std::wstring& label,
    const std::vector<std::wstring>& labels, QWidget* owner, Window::WindowService* service)
{
    items.clear();
    auto* nameItem = addItem(std::make_unique<DialogItemNameText>(name));
    nameItem->label = nameLabel;
    auto* labelItem = addItem(std::make_unique<DialogItemNameFolderComboBox>(label));
    labelItem->label = L"ラベル";
    labelItem->entries = labels;
    if (!create(0, owner, service))
        return false;
    name = nameItem->text;
    label = labelItem->text;
    return true;
}

} // namespace Dialog
