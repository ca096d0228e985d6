// Label path combo box.
#include "ui/dialogs/DialogItemNameFolderComboBox.h"

#include "foundation/Singleton.h"
#include "foundation/TranslateService.h"

namespace Dialog {
namespace {

// Checks a label path after the combo box has read it into text. validateLabelPath returns the
// first error found, and submit shows it and refuses.
std::wstring messageText(const wchar_t* text)
{
    return Translate::TranslateService::shown(Translate::TranslateService::Message, text);
}

} // namespace

std::optional<DialogItem::InputError> DialogItemNameFolderComboBox::validateLabelPath(const std::wstring& text)
{
    if (text.empty())
        return std::nullopt;
    // Each of these forms would hold an empty level: "\a", "a\" and "a\\b" fail, "a\b" passes.
    if (text.front() == L'\\' || text.back() == L'\\' || text.find(L"\\\\") != std::wstring::npos)
        return InputError { L"フォーマットが正しくありません", L"" };
    // The backslash is missing from this set because it separates levels.
    if (text.find_first_of(L"/:*?\"'<>|%=,.") != std::wstring::npos)
        return InputError { messageText(L"使用できない文字が含まれています"), L"  / :*? \"'<>|%=,." };
    return std::nullopt;
}

bool DialogItemNameFolderComboBox::submit()
{
    if (!submitText())
        return false;
    if (auto error = validateLabelPath(text)) {
        showInputError(error->message, error->detail);
        return false;
    }
    return true;
}

} // namespace Dialog
