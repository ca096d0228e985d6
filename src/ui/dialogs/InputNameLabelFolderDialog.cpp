// Name and label path dialog.
#include "ui/dialogs/InputNameLabelFolderDialog.h"

#include "ui/dialogs/DialogItemNameFolderComboBox.h"

namespace Dialog {

// Reuses the base dialog's ask with a folder combo box as the label row and a caller-chosen name
// label, so the base handles OK and Cancel.
bool InputNameLabelFolderDialog::show(const std::wstring& nameLabel, std::wstring& name, std::wstring& label,
    const std::vector<std::wstring>& labels, QWidget* owner, Window::WindowService* service)
{
    return ask(nameLabel, name, std::make_unique<DialogItemNameFolderComboBox>(label), label, labels, owner, service);
}

} // namespace Dialog
