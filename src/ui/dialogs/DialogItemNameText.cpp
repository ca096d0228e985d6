// Name text item.
#include "ui/dialogs/DialogItemNameText.h"

namespace Dialog {

DialogItemNameText::DialogItemNameText(const std::wstring& text_)
    : DialogItemText(text_, true)
{
}

bool DialogItemNameText::submit()
{
    if (!DialogItemText::submit())
        return false;
    if (auto error = validateFileName(text)) {
        showInputError(error->message, error->detail);
        return false;
    }
    return true;
}

} // namespace Dialog
