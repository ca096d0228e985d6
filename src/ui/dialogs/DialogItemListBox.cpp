// List box item on a non-editable QComboBox.
#include "ui/dialogs/DialogItemListBox.h"

#include <QComboBox>

namespace Dialog {

// Offers fixed choices in a drop-down and keeps the chosen position. Choices must be added before
// create, which copies their translations into the box; selectString and selectedText work on the
// untranslated texts. A pick reaches onSelectionChanged at once, but selected follows only at
// submit.
DialogItemListBox::DialogItemListBox(const std::wstring& label_, int selected_)
    : selected(selected_)
{
    label = label_;
}

void DialogItemListBox::selectString(const std::wstring& text)
{
    for (size_t i = 0; i < choices.size(); ++i)
        if (choices[i] == text) {
            selected = int(i);
            return;
        }
}

std::wstring DialogItemListBox::selectedText() const
{
    return selected >= 0 && selected < int(choices.size()) ? choices[size_t(selected)] : std::wstring();
}

void DialogItemListBox::create(QWidget& dialog, int x, int y, int width, int itemHeight)
{
    auto* box = new QComboBox(&dialog);
    box->setGeometry(x, y, width, itemHeight);
    for (const auto& choice : choices)
        box->addItem(QString::fromStdWString(translate(choice)));
    // A position outside the list, such as 3 with three choices, shows no entry.
    box->setCurrentIndex(selected >= 0 && selected < int(choices.size()) ? selected : -1);
    // activated fires for the user's picks only, not for the setCurrentIndex above.
    QObject::connect(box, &QComboBox::activated, box, [this](int index) {
        if (onSelectionChanged)
            onSelectionChanged(index);
    });
    box_ = box;
    control = box;
    QObject::connect(box, &QObject::destroyed, [this] { box_ = nullptr, control = nullptr; });
}

bool DialogItemListBox::submit()
{
    // With nothing picked the earlier selected stays, even if it is out of range.
    if (box_ && box_->currentIndex() != -1)
        selected = box_->currentIndex();
    return true;
}

} // namespace Dialog
