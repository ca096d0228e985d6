// Name text item.
#include "ui/dialogs/DialogItemNameText.h"

namespace Dialog {

// Runs acceptFileName on text only after the base class's submit has passed.
DialogItemNameText::DialogItemNameText(const std::wstring& text_)
    : DialogItemText(text_, true)
{
}

bool DialogItemNameText::submit() { return DialogItemText::submit() && acceptFileName(text); }

} // namespace Dialog
