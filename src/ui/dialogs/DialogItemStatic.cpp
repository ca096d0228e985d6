// Static text item on QLabels.
#include "ui/dialogs/DialogItemStatic.h"

#include <QApplication>
#include <QLabel>
#include <QStyle>

#include <algorithm>

namespace Dialog {

// Shows a text label, with an optional icon at its left. measure reserves the room and create
// places the labels by the same flags, so icon and border must be set before measuring.
DialogItemStatic::DialogItemStatic(const std::wstring& text_)
    : text(text_)
{
}

void DialogItemStatic::measure(const DialogMetrics& metrics)
{
    int textWidth = metrics.textWidth ? metrics.textWidth(translate(text)) : 0;
    int textHeight = metrics.lineHeight;
    if (border)
        textHeight += 8;
    // The column keeps more room at its right than at its left; the text needs it all.
    minimumWidth = textWidth + 16;
    // A text 100 wide on a 16 high line, with border and a 32 pixel icon, needs 100 + 16 + 32 + 8
    // = 156 by max(16 + 8, 32) = 32.
    height = textHeight;
    if (warningIcon) {
        minimumWidth += iconSize + 8;
        height = std::max(height, iconSize);
    }
}

void DialogItemStatic::create(QWidget& dialog, int x, int y, int width, int itemHeight)
{
    int textX = x;
    if (warningIcon) {
        auto* icon = new QLabel(&dialog);
        icon->setPixmap(QApplication::style()->standardIcon(QStyle::SP_MessageBoxWarning).pixmap(iconSize, iconSize));
        icon->setGeometry(x, y, iconSize, iconSize);
        textX += iconSize + 8;
    }
    auto* label = new QLabel(QString::fromStdWString(translate(text)), &dialog);
    // The label gives up the width taken by icon and gap, and is at least as tall as the icon so
    // that its text centres beside it.
    label->setGeometry(textX, y, width - (textX - x), std::max(itemHeight, warningIcon ? iconSize : 0));
    label->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    if (border) {
        label->setStyleSheet(QStringLiteral("QLabel { border: 1px solid #808080; padding: 0px 4px; }"));
    }
    if (bold) {
        QFont font = label->font();
        font.setBold(true);
        label->setFont(font);
    }
    control = label;
    QObject::connect(label, &QObject::destroyed, [this] { control = nullptr; });
}

} // namespace Dialog
