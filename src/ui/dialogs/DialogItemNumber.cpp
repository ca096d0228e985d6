// Decimal item on a line edit.
#include "ui/dialogs/DialogItemNumber.h"

#include <QLineEdit>

#include "ui/dialogs/NumberText.h"

namespace Dialog {

// Edits a decimal number in a plain line edit. create fills it once from value, and with no
// validator on the box, submit does all the checking.
void DialogItemNumber::create(QWidget& dialog, int x, int y, int width, int itemHeight)
{
    auto* edit = new QLineEdit(&dialog);
    edit->setGeometry(x, y, width, itemHeight);
    edit->setText(QString::fromStdWString(NumberText::formatDouble(value)));
    edit_ = edit;
    control = edit;
    QObject::connect(edit, &QObject::destroyed, [this] { edit_ = nullptr, control = nullptr; });
}

bool DialogItemNumber::submit()
{
    std::wstring text = edit_ ? edit_->text().toStdWString() : NumberText::formatDouble(value);
    // The result goes to a local first, so a refused text leaves value as it was.
    double entered = value;
    if (auto error = validateDouble(text, entered, minimum, maximum)) {
        showInputError(error->message, error->detail);
        return false;
    }
    value = entered;
    return true;
}

} // namespace Dialog
