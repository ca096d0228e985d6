// Asks for a name and a label path (folders joined by '\'); the name's label is the
// caller's. The caller sets the title.
#pragma once

#include <string>
#include <vector>

#include "ui/dialogs/InputNameLabelDialog.h"

namespace Dialog {

class InputNameLabelFolderDialog : public InputNameLabelDialog {
public:
    using InputNameLabelDialog::InputNameLabelDialog;
    // On OK name and label take the entered texts (true); on Cancel nothing changes.
    bool show(const std::wstring& nameLabel, std::wstring& name, std::wstring& label,
        const std::vector<std::wstring>& labels, QWidget* owner = nullptr, Window::WindowService* service = nullptr);
};

} // namespace Dialog
