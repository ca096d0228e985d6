// Name combo box: the text may not hold characters a file name cannot.
#include "ui/dialogs/DialogItemNameComboBox.h"

namespace Dialog {

bool DialogItemNameComboBox::submit() { return submitText() && acceptFileName(text); }

} // namespace Dialog
