// File item: the text item's edit and a browse button.
#include "ui/dialogs/DialogItemFile.h"

#include <QPushButton>

#include <algorithm>

#include "window/dialog/DialogTemplate.h"

namespace Dialog {

// Puts a browse button at the right end of the text item's box and gives the rest to the base
// class's edit. measure must run first if the button is to fit its text, as create splits the box
// by buttonWidth. A click looks the callback up through buttonId in the dialog's extraButtons.
DialogItemFile::DialogItemFile(DialogTemplate& dialog, const std::wstring& label_, const std::wstring& text_,
    const std::wstring& buttonText_, int buttonId_)
    : DialogItemText(text_, false)
    , buttonText(buttonText_)
    , buttonId(buttonId_)
    , dialog_(dialog)
{
    label = label_;
}

void DialogItemFile::measure(const DialogMetrics& metrics)
{
    if (metrics.textWidth)
        buttonWidth = metrics.textWidth(translate(buttonText)) + 32;
}

void DialogItemFile::create(QWidget& dialog, int x, int y, int width, int itemHeight)
{
    // In a box 300 wide with an 84 wide button the edit gets 216; a box narrower than the button
    // gives it 0, not a negative width.
    DialogItemText::create(dialog, x, y, std::max(width - buttonWidth, 0), itemHeight);
    QWidget* edit = control;
    auto* button = new QPushButton(QString::fromStdWString(translate(buttonText)), &dialog);
    button->setObjectName(QString::number(buttonId));
    button->setAutoDefault(false);
    button->setGeometry(x + width - buttonWidth, y, buttonWidth, itemHeight);
    QObject::connect(button, &QPushButton::clicked, &dialog, [this] {
        // An id below firstExtraId wraps to a huge index, so the one bounds test refuses it too.
        size_t index = size_t(buttonId - DialogTemplate::firstExtraId);
        if (index < dialog_.extraButtons.size() && dialog_.extraButtons[index].callback)
            dialog_.extraButtons[index].callback();
    });
    control = edit;
}

} // namespace Dialog
