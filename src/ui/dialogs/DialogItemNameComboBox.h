// A label for a name: empty, or a text that can be part of a file name.
#pragma once

#include "ui/dialogs/DialogItemComboBox.h"

namespace Dialog {

class DialogItemNameComboBox : public DialogItemComboBox {
public:
    using DialogItemComboBox::DialogItemComboBox;
    bool submit() override;
};

} // namespace Dialog
