// A move amount: seconds ("30", "1.5") or frames ("5f"); never empty.
#pragma once

#include "window/dialog/DialogItemText.h"

namespace Dialog {

class DialogItemMoveFrameText : public DialogItemText {
public:
    explicit DialogItemMoveFrameText(const std::wstring& label, const std::wstring& text);
    bool submit() override;

    static bool matches(const std::wstring& text);
};

} // namespace Dialog
