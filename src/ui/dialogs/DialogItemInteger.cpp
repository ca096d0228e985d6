// Integer item on a line edit that takes digits (and a minus sign for negative ranges).
#include "ui/dialogs/DialogItemInteger.h"

#include <QLineEdit>
#include <QRegularExpressionValidator>

#include "foundation/StringHelper.h"
#include "ui/dialogs/NumberText.h"

namespace Dialog {

// Edits one whole number, with check as the single judge of a text, shared with other items
// through its static form. create builds the box and calls update to show value; submit passes the
// text to check, which stores the number or returns the error to display.
std::optional<DialogItem::InputError> DialogItemInteger::check(
    const std::wstring& text, int minimum, int maximum, int& out)
{
    auto parsed = NumberText::parseInt(text);
    // Both limits are accepted. With 1 and 100, "100" passes, while "250" is refused with the
    // detail "(1 - 100)".
    if (!parsed || *parsed < minimum || *parsed > maximum)
        return InputError { L"値が不正です", System::formatString(L"(%d - %d)", minimum, maximum) };
    // Written only after the tests pass; submit relies on this when it hands over value itself.
    out = *parsed;
    return std::nullopt;
}

void DialogItemInteger::create(QWidget& dialog, int x, int y, int width, int itemHeight)
{
    auto* edit = new QLineEdit(&dialog);
    edit->setGeometry(x, y, width, itemHeight);
    QString pattern = acceptsMinus() ? QStringLiteral("-?[0-9]*") : QStringLiteral("[0-9]*");
    // An empty text or a lone minus can still be typed under these patterns, so the validator does
    // not replace check.
    edit->setValidator(new QRegularExpressionValidator(QRegularExpression(pattern), edit));
    edit->setAttribute(Qt::WA_InputMethodEnabled, false);
    edit_ = edit;
    control = edit;
    QObject::connect(edit, &QObject::destroyed, [this] { edit_ = nullptr, control = nullptr; });
    update();
}

void DialogItemInteger::update()
{
    if (edit_)
        edit_->setText(QString::number(value));
}

bool DialogItemInteger::submit()
{
    std::wstring text = edit_ ? edit_->text().toStdWString() : std::to_wstring(value);
    if (auto error = check(text, minimum, maximum, value)) {
        showInputError(error->message, error->detail);
        return false;
    }
    return true;
}

} // namespace Dialog
