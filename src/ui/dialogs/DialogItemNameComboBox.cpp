// Name combo box: the text may not hold characters a file name cannot.
#include "ui/dialogs/DialogItemNameComboBox.h"

namespace Dialog {

bool DialogItemNameComboBox::submit()
{
    if (!submitText())
        return false;
    if (auto error = validateFileName(text)) {
        showInputError(error->message, error->detail);
        return false;
    }
    return true;
}

} // namespace Dialog
