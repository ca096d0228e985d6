// Item base, input-error tooltips and the shared validation.
#include "window/dialog/DialogItem.h"

#include <QPoint>
#include <QWidget>

#include <cerrno>
#include <climits>
#include <cwchar>
#include <regex>

#include "foundation/Exception.h"
#include "foundation/Singleton.h"
#include "foundation/StringHelper.h"
#include "foundation/TranslateService.h"
#include "window/ToolTips.h"
#include "window/dialog/DialogTemplate.h"

namespace Dialog {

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
    throw System::Exception("Dialog::DialogItem::create", "not implement.");
}

bool DialogItem::submit() { throw System::Exception("Dialog::DialogItem::submit", "not implement."); }

void DialogItem::update() { throw System::Exception("Dialog::DialogItem::update", "not implement."); }

std::wstring DialogItem::translate(const std::wstring& text)
{
    auto* service = System::Singleton<Translate::TranslateService>::findInstance();
    if (!service || !Translate::TranslateService::isActive())
        return text;
    const wchar_t* found = service->find(Translate::TranslateService::Dialog, text.c_str());
    return found ? found : text;
}

void DialogItem::showInputError(const std::wstring& message, const std::wstring& detail) const
{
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
    errno = 0;
    long value = std::wcstol(start, &end, 10);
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
    const wchar_t* start = trimmed.c_str();
    wchar_t* end = nullptr;
    errno = 0;
    double value = std::wcstod(start, &end);
    if (end == start || errno == ERANGE)
        return error;
    out = value;
    // A NaN compares false both ways: it is no value.
    if (!(out >= minimum && out <= maximum))
        return error;
    return std::nullopt;
}

std::optional<DialogItem::InputError> DialogItem::validateFileName(const std::wstring& text)
{
    if (text.empty() || !std::regex_search(text, std::wregex(L"[\\\\/:*?\"'<>|%=,.]")))
        return std::nullopt;
    return InputError { L"使用できない文字が含まれています", L"  \\ / :*? \"'<>|%=,." };
}

} // namespace Dialog
