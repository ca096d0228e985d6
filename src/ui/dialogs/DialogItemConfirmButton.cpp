// Confirm and cancel buttons.
#include "ui/dialogs/DialogItemConfirmButton.h"

#include <QDialog>
#include <QPushButton>

#include "window/dialog/DialogTemplate.h"

namespace Dialog {

// Lays out and wires a wide confirm button and a narrow cancel button. measure sizes both from
// their translated texts, and create uses the cancelWidth it left. A confirm click runs submitAll
// on the template and accepts the dialog only if that passes; a cancel click rejects it without
// submitting.
DialogItemConfirmButton::DialogItemConfirmButton(DialogTemplate& dialog, const std::wstring& cancelText_)
    : cancelText(cancelText_)
    , dialog_(dialog)
{
}

void DialogItemConfirmButton::measure(const DialogMetrics& metrics)
{
    // Without a text measurer the default cancelWidth stays, and minimumWidth and height are left
    // as they were.
    if (!metrics.textWidth)
        return;
    cancelWidth = metrics.textWidth(translate(cancelText)) + 32;
    // Cancel counts twice because create leaves an empty gap as wide as the cancel button between
    // the two. With texts 40 and 200 wide, cancelWidth is 72 and the minimum 376: confirm takes
    // 0-232, cancel 304-376.
    minimumWidth = metrics.textWidth(translate(confirmText)) + 2 * cancelWidth + 32;
    height = metrics.lineHeight + 16;
}

void DialogItemConfirmButton::create(QWidget& dialog, int x, int y, int width, int itemHeight)
{
    auto boldButton = [&](const std::wstring& text, int id) {
        auto* button = new QPushButton(QString::fromStdWString(translate(text)), &dialog);
        button->setObjectName(QString::number(id));
        button->setAutoDefault(false);
        QFont font = button->font();
        font.setBold(true);
        button->setFont(font);
        return button;
    };
    QPushButton* confirm = boldButton(confirmText, DialogTemplate::okId);
    confirm->setGeometry(x, y, width - 2 * cancelWidth, itemHeight);
    QPushButton* cancel = boldButton(cancelText, 2);
    cancel->setGeometry(x + width - cancelWidth, y, cancelWidth, itemHeight);
    auto* owner = qobject_cast<QDialog*>(&dialog);
    QObject::connect(confirm, &QPushButton::clicked, &dialog, [this, owner] {
        if (owner && dialog_.submitAll())
            owner->accept();
    });
    QObject::connect(cancel, &QPushButton::clicked, &dialog, [owner] {
        if (owner)
            owner->reject();
    });
    control = confirm;
    QObject::connect(confirm, &QObject::destroyed, [this] { control = nullptr; });
}

} // namespace Dialog
