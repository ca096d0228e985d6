// A menu label path: folder levels joined by '\', each level a text a file name could
// hold; empty for the top level.
#pragma once

#include <optional>

#include "ui/dialogs/DialogItemComboBox.h"

namespace Dialog {

class DialogItemNameFolderComboBox : public DialogItemComboBox {
public:
    using DialogItemComboBox::DialogItemComboBox;
    bool submit() override;

    // Why the label path is refused; nothing when it is accepted.
    static std::optional<InputError> validateLabelPath(const std::wstring& text);
};

} // namespace Dialog
