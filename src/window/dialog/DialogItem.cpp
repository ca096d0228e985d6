// Item base, input-error tooltips and the shared validation.
#include "window/dialog/DialogItem.h"

#include <QPoint>
#include <QWidget>

#include <cerrno>
#include <charconv>
#include <climits>
#include <cmath>
#include <cwchar>
#include <regex>
#include <string>

#include "foundation/Exception.h"
#include "foundation/Singleton.h"
#include "foundation/StringHelper.h"
#include "foundation/TranslateService.h"
#include "window/ToolTips.h"
#include "window/dialog/DialogTemplate.h"

namespace Dialog {

// Gives dialog rows their common behaviour: change notification, an error tooltip under the
// control, and parsing checks for numbers and file names. A derived item typically calls a
// validate function from submit, passes a returned error to showInputError and returns false. The
// validate functions are static and return an empty optional on success, so they can be used
// without a control.
DialogItem::~DialogItem() = default;

void DialogItem::notifyChanged()
{
    if (onChanged)
        onChanged(*this);
    if (dialog)
        dialog->onItemChanged(*this);
}

void DialogItem::create(QWidget&, int, int, int, int)
{
    // The base hooks throw instead of being pure virtual, so an item without its own version
    // compiles and fails when the hook is called. measure differs: its default does nothing.
    throw System::Exception("Dialog::DialogItem::create", "not implement.");
}

bool DialogItem::submit() { throw System::Exception("Dialog::DialogItem::submit", "not implement."); }

void DialogItem::update() { throw System::Exception("Dialog::DialogItem::update", "not implement."); }

std::wstring DialogItem::translate(const std::wstring& text)
{
    return Translate::TranslateService::shown(Translate::TranslateService::Dialog, text);
}

void DialogItem::showInputError(const std::wstring& message, const std::wstring& detail) const
{
    // With no control there is no place to point at, and the tip goes to the screen's origin.
    QPoint below(0, 0);
    if (control)
        below = control->mapToGlobal(QPoint(0, control->height() + 1));
    Window::ToolTips::show(below.x(), below.y(), detail.empty() ? message : message + L" " + detail, 3000);
}

std::optional<DialogItem::InputError> DialogItem::validateInt(
    const std::wstring& text, int& out, int minimum, int maximum)
{
    InputError error { L"値が不正です", System::formatString(L"(%d - %d)", minimum, maximum) };
    const wchar_t* start = text.c_str();
    wchar_t* end = nullptr;
    // wcstol sets errno on overflow but never clears it, so an old ERANGE would otherwise reject a
    // good number.
    errno = 0;
    long value = std::wcstol(start, &end, 10);
    // Where long has 64 bits, 3000000000 parses without ERANGE, so the int limits are tested too.
    // Up to here out is untouched.
    if (end == start || errno == ERANGE || value < INT_MIN || value > INT_MAX)
        return error;
    out = int(value);
    if (out < minimum || out > maximum)
        return error;
    return std::nullopt;
}

std::optional<DialogItem::InputError> DialogItem::validateDouble(
    const std::wstring& text, double& out, double minimum, double maximum)
{
    InputError error { L"値が不正です", System::formatString(L"(%.16lg - %.16lg)", minimum, maximum) };
    std::wstring trimmed = text;
    System::trimSpaces(trimmed);
    // Parsed in the C locale whatever the user's locale (a comma is never a decimal
    // point here), the whole text or nothing, and only finite values.
    std::string ascii;
    for (wchar_t c : trimmed) {
        if (c < 0 || c > 0x7F)
            return error;
        ascii.push_back(char(c));
    }
    const char* first = ascii.data();
    const char* last = first + ascii.size();
    // from_chars does not accept a leading plus sign, so it is stepped over here.
    if (first != last && *first == '+')
        ++first;
    double value = 0;
    auto [end, failure] = std::from_chars(first, last, value, std::chars_format::general);
    // Empty text, leftovers such as the ",5" of "1,5", and the words "inf" and "nan", which
    // from_chars does parse, are all turned down here before out is written.
    if (failure != std::errc() || end != last || first == last || !std::isfinite(value))
        return error;
    out = value;
    if (!(out >= minimum && out <= maximum))
        return error;
    return std::nullopt;
}

std::optional<DialogItem::InputError> DialogItem::validateFileName(const std::wstring& text)
{
    // One listed character anywhere is enough to refuse the text. The dot is among them, so
    // "clip.1" is refused and a name has to come without its extension; empty text passes.
    if (text.empty() || !std::regex_search(text, std::wregex(L"[\\\\/:*?\"'<>|%=,.]")))
        return std::nullopt;
    return InputError { L"使用できない文字が含まれています", L"  \\ / :*? \"'<>|%=,." };
}

bool DialogItem::acceptFileName(const std::wstring& text) const
{
    if (auto error = validateFileName(text)) {
        showInputError(error->message, error->detail);
        return false;
    }
    return true;
}

} // namespace Dialog
