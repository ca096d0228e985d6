// A one-line text input; a required one refuses to submit empty.
#pragma once

#include <functional>
#include <string>

#include "window/dialog/DialogItem.h"

class QLineEdit;

namespace Dialog {

class DialogItemText : public DialogItem {
public:
    DialogItemText(const std::wstring& text, bool required);

    void create(QWidget& dialog, int x, int y, int width, int height) override;
    bool submit() override;
    void update() override;

    std::wstring text;
    bool required;
    // Typed in place of the control's raw messages: each edit of the text, and keys
    // pressed in the box (true: taken, the box does not see it).
    std::function<void(DialogItemText&, const std::wstring&)> onTextChanged;
    std::function<bool(DialogItemText&, int key)> onKey;

private:
    QLineEdit* edit_ = nullptr;
};

} // namespace Dialog
