// Text item: a line edit with the initial text, read back on submit.
#include "window/dialog/DialogItemText.h"

#include <QKeyEvent>
#include <QLineEdit>

namespace Dialog {
namespace {

// Offers each key to the item before the box acts on it.
class TextBox : public QLineEdit {
public:
    TextBox(QWidget* parent, DialogItemText& item)
        : QLineEdit(parent)
        , item_(item)
    {
    }

protected:
    void keyPressEvent(QKeyEvent* event) override
    {
        // A key the hook takes ends here with the event still accepted, so neither the line edit
        // nor the dialog behind it acts on it: an Enter taken by onKey does not submit.
        if (item_.onKey && item_.onKey(item_, event->key()))
            return;
        QLineEdit::keyPressEvent(event);
    }

private:
    DialogItemText& item_;
};

} // namespace

DialogItemText::DialogItemText(const std::wstring& text_, bool required_)
    : text(text_)
    , required(required_)
{
}

void DialogItemText::create(QWidget& dialog, int x, int y, int width, int itemHeight)
{
    auto* box = new TextBox(&dialog, *this);
    box->setGeometry(x, y, width, itemHeight);
    box->setText(QString::fromStdWString(text));
    // textEdited fires for the user's edits but not for setText, so the initial text and update()
    // do not call back. The text field stays as it was until submit() stores the entry.
    QObject::connect(box, &QLineEdit::textEdited, box, [this](const QString& now) {
        if (onTextChanged)
            onTextChanged(*this, now.toStdWString());
        notifyChanged();
    });
    edit_ = box;
    control = box;
    // The box goes with the dialog while the item lives on. Clearing both pointers makes later
    // calls use the text field.
    QObject::connect(box, &QObject::destroyed, [this] { edit_ = nullptr, control = nullptr; });
}

bool DialogItemText::submit()
{
    // Without a box the stored text is tested instead, by the same rule.
    std::wstring entered = edit_ ? edit_->text().toStdWString() : text;
    if (!entered.empty()) {
        text = entered;
        return true;
    }
    // Only an optional item is emptied; a refusing required one keeps its last stored text.
    if (!required) {
        text.clear();
        return true;
    }
    showInputError(L"必須項目です", L"");
    return false;
}

void DialogItemText::update()
{
    if (edit_)
        edit_->setText(QString::fromStdWString(text));
}

} // namespace Dialog
