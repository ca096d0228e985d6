// Asks for a name and a label: the name a required file-name text, the label a name
// combo box offering the labels given. The caller sets the title.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "window/dialog/DialogTemplate.h"

namespace Dialog {

class DialogItemComboBox;

class InputNameLabelDialog : public DialogTemplate {
public:
    using DialogTemplate::DialogTemplate;
    // On OK name and label take the entered texts (true); on Cancel nothing changes.
    bool show(std::wstring& name, std::wstring& label, const std::vector<std::wstring>& labels,
        QWidget* owner = nullptr, Window::WindowService* service = nullptr);

protected:
    // The name row labelled nameLabel, then labelItem offering labels; the texts are
    // taken on OK.
    bool ask(const std::wstring& nameLabel, std::wstring& name, std::unique_ptr<DialogItemComboBox> labelItem,
        std::wstring& label, const std::vector<std::wstring>& labels, QWidget* owner, Window::WindowService* service);
};

} // namespace Dialog
