// The tooltip as a frameless tool window with a label; made on first use and kept.
#include "platform/gui/ToolTipWindow.h"

#include <QCursor>
#include <QGuiApplication>
#include <QLabel>
#include <QPointer>
#include <QScreen>

#include <algorithm>

namespace Platform::Gui {
namespace {

// Made on first use and kept; the pointer clears if the application object deletes it
// with its other windows, and a later application then gets a new one.
QLabel* tip()
{
    static QPointer<QLabel> label;
    if (!label) {
        label = new QLabel;
        // The tip only shows a text: it lies over menus, dialogs and panes (it stays on
        // top, and a hover tip or a finished export's notice can outlast the dialog it sat
        // on), so clicks and the wheel pass through it to what lies beneath. Else the first
        // click after a dialog closed would go to a tip left over there, and be lost.
        label->setWindowFlags(Qt::ToolTip | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint
            | Qt::WindowTransparentForInput | Qt::WindowDoesNotAcceptFocus);
        label->setTextFormat(Qt::PlainText);
        label->setMargin(3);
        label->setStyleSheet("QLabel { background: #ffffe1; color: black; border: 1px solid #767676; }");
    }
    return label;
}

} // namespace

void ToolTipWindow::show(int x, int y, const std::wstring& text)
{
    QLabel* label = tip();
    QString value = QString::fromStdWString(text);
    if (label->text() != value) {
        label->setText(value);
        label->adjustSize();
    }
    int right = 0;
    for (QScreen* screen : QGuiApplication::screens())
        right = std::max(right, screen->virtualGeometry().right() + 1);
    // Kept on screen horizontally only: moved left by exactly the overshoot.
    if (right > 0 && x + label->width() > right)
        x -= x + label->width() - right;
    label->move(x, y);
    label->show();
}

void ToolTipWindow::hide() { tip()->hide(); }
std::wstring ToolTipWindow::text() { return tip()->text().toStdWString(); }

void ToolTipWindow::cursorPosition(int& x, int& y)
{
    QPoint position = QCursor::pos();
    x = position.x();
    y = position.y();
}

int ToolTipWindow::cursorHeight() { return 20; }

} // namespace Platform::Gui
