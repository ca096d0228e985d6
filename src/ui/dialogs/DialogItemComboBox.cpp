// Combo box item on an editable QComboBox.
#include "ui/dialogs/DialogItemComboBox.h"

#include <QComboBox>
#include <QLineEdit>

namespace Dialog {

DialogItemComboBox::DialogItemComboBox(const std::wstring& text_)
    : text(text_)
{
}

void DialogItemComboBox::create(QWidget& dialog, int x, int y, int width, int itemHeight)
{
    auto* box = new QComboBox(&dialog);
    box->setEditable(true);
    // Text typed by the user is not added to the list when Enter is pressed.
    box->setInsertPolicy(QComboBox::NoInsert);
    box->setGeometry(x, y, width, itemHeight);
    for (const auto& entry : entries)
        box->addItem(QString::fromStdWString(entry));
    // Comes after the entries, because the first one added to an empty combo box becomes current
    // and puts its own text in the edit field.
    box->setEditText(QString::fromStdWString(text));
    box_ = box;
    control = box;
    QObject::connect(box, &QObject::destroyed, [this] { box_ = nullptr, control = nullptr; });
}

void DialogItemComboBox::update()
{
    // The provider runs even without a box, so a later create finds the new entries. Refilling
    // disturbs the edit field, which is why text is put back last; anything typed but not
    // submitted is lost.
    if (listProvider) {
        listProvider(*this);
        if (box_) {
            box_->clear();
            for (const auto& entry : entries)
                box_->addItem(QString::fromStdWString(entry));
        }
    }
    if (box_)
        box_->setEditText(QString::fromStdWString(text));
}

bool DialogItemComboBox::submitText()
{
    std::wstring entered = box_ ? box_->currentText().toStdWString() : text;
    // A refused empty entry leaves text at its previous value.
    if (entered.empty() && required) {
        showInputError(L"必須項目です", L"");
        return false;
    }
    text = entered;
    return true;
}

bool DialogItemComboBox::submit() { return submitText(); }

} // namespace Dialog
