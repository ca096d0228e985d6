// Move-amount text item.
#include "ui/dialogs/DialogItemMoveFrameText.h"

#include <regex>

namespace Dialog {

// Adds a format test to a text item; a refusal by the base class's submit ends the check before
// the format is tried.
DialogItemMoveFrameText::DialogItemMoveFrameText(const std::wstring& label_, const std::wstring& text_)
    : DialogItemText(text_, true)
{
    label = label_;
}

bool DialogItemMoveFrameText::matches(const std::wstring& text)
{
    // "30", "1.5" and "5f" pass; "1.", ".5" and "1.5f" do not.
    static const std::wregex pattern(L"^[0-9]+([.]?[0-9]+|f)?$");
    return std::regex_match(text, pattern);
}

bool DialogItemMoveFrameText::submit()
{
    if (!DialogItemText::submit())
        return false;
    if (!matches(text)) {
        showInputError(L"値が不正です", L"");
        return false;
    }
    return true;
}

} // namespace Dialog
