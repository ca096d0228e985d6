// Asks for one integer within limits.
#pragma once

#include <optional>
#include <string>

#include "window/dialog/DialogTemplate.h"

namespace Dialog {

class DialogItemInteger;

class InputIntegerDialog : public DialogTemplate {
public:
    InputIntegerDialog(const std::wstring& title, const std::wstring& label, int value, int minimum, int maximum);
    // The value entered, or nothing when cancelled.
    std::optional<int> ask(QWidget* owner = nullptr, Window::WindowService* service = nullptr);

    DialogItemInteger* item;
};

} // namespace Dialog
