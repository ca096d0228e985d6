// A required name that becomes (part of) a file name: never empty, and no character a
// file name cannot hold, so it can never leave the folder it is saved in.
#pragma once

#include "window/dialog/DialogItemText.h"

namespace Dialog {

class DialogItemNameText : public DialogItemText {
public:
    explicit DialogItemNameText(const std::wstring& text);
    bool submit() override;
};

} // namespace Dialog
