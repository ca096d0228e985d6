// Integer dialog.
#include "ui/dialogs/InputIntegerDialog.h"

#include "ui/dialogs/DialogItemInteger.h"

namespace Dialog {

// Builds its single integer row in the constructor, so label, start value and limits are fixed for
// each object, and ask shows the row and returns its value after OK.
InputIntegerDialog::InputIntegerDialog(
    const std::wstring& title_, const std::wstring& label, int value, int minimum, int maximum)
    : DialogTemplate(title_)
{
    item = addItem(std::make_unique<DialogItemInteger>(label, value, minimum, maximum));
}

std::optional<int> InputIntegerDialog::ask(QWidget* owner, Window::WindowService* service)
{
    if (!create(0, owner, service))
        return std::nullopt;
    return item->value;
}

} // namespace Dialog
