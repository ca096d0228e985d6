// Name and label dialog.
#include "ui/dialogs/InputNameLabelDialog.h"

#include "ui/dialogs/DialogItemNameComboBox.h"
#include "ui/dialogs/DialogItemNameText.h"

namespace Dialog {

bool InputNameLabelDialog::show(std::wstring& name, std::wstring& label, const std::vector<std::wstring>& labels,
    QWidget* owner, Window::WindowService* service)
{
    items.clear();
    auto* nameItem = addItem(std::make_unique<DialogItemNameText>(name));
    nameItem->label = L"パレット名";
    auto* labelItem = addItem(std::make_unique<DialogItemNameComboBox>(label));
    labelItem->label = L"ラベル";
    labelItem->entries = labels;
    if (!create(0, owner, service))
        return false;
    name = nameItem->text;
    label = labelItem->text;
    return true;
}

} // namespace Dialog
