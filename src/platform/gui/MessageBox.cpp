// Message boxes on QMessageBox.
#include "platform/gui/MessageBox.h"

#include <QApplication>
#include <QFontMetrics>
#include <QGridLayout>
#include <QMessageBox>
#include <QPushButton>
#include <QSpacerItem>

#include <cstdio>

#include "platform/gui/Surface.h"

namespace Platform::Gui {
namespace {

MessageBox::Answerer& answerer()
{
    static MessageBox::Answerer instance;
    return instance;
}

QMessageBox::StandardButton standardButton(MessageBox::Result result)
{
    switch (result) {
    case MessageBox::Result::ok:
        return QMessageBox::Ok;
    case MessageBox::Result::cancel:
        return QMessageBox::Cancel;
    case MessageBox::Result::yes:
        return QMessageBox::Yes;
    case MessageBox::Result::no:
        return QMessageBox::No;
    }
    return QMessageBox::Ok;
}

// What a title bar takes beside its text: the window icon and three buttons.
constexpr int titleBarRoom = 160;

} // namespace

void MessageBox::setAnswerer(Answerer answerer) { Platform::Gui::answerer() = std::move(answerer); }

MessageBox::Result MessageBox::show(Surface* owner, const std::wstring& caption, const std::wstring& text, Icon icon,
    Buttons buttons, Result defaultButton)
{
    if (answerer())
        return answerer()(caption, text, buttons, defaultButton);
    // Before the desktop application exists, or after it is gone, no box can be made
    // (Qt aborts the process): the text goes to standard error instead.
    if (QApplication::instance() == nullptr) {
        std::fprintf(stderr, "%ls: %ls\n", caption.c_str(), text.c_str());
        return defaultButton;
    }
    auto* parent = owner ? static_cast<QWidget*>(owner->nativeHandle()) : nullptr;
    QMessageBox box(parent);
    box.setWindowTitle(QString::fromStdWString(caption));
    box.setText(QString::fromStdWString(text));
    box.setIcon(icon == Icon::error ? QMessageBox::Critical
            : icon == Icon::warning ? QMessageBox::Warning
                                    : QMessageBox::Information);
    switch (buttons) {
    case Buttons::ok:
        box.setStandardButtons(QMessageBox::Ok);
        defaultButton = Result::ok;
        break;
    case Buttons::okCancel:
        box.setStandardButtons(QMessageBox::Ok | QMessageBox::Cancel);
        break;
    case Buttons::yesNoCancel:
        box.setStandardButtons(QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
        break;
    }
    box.setDefaultButton(standardButton(defaultButton));
    // A box with a short text is narrower than its caption, which the window manager then
    // cuts ("Vetrel …meda2"): the box is made as wide as the caption in a bold title font
    // with room for the title bar's icon and buttons.
    if (auto* grid = qobject_cast<QGridLayout*>(box.layout())) {
        QFont titleFont = box.font();
        titleFont.setBold(true);
        const int width = QFontMetrics(titleFont).horizontalAdvance(box.windowTitle()) + titleBarRoom;
        grid->addItem(new QSpacerItem(width, 0, QSizePolicy::Minimum, QSizePolicy::Fixed), grid->rowCount(), 0, 1,
            grid->columnCount());
    }
    // Without an owner the box blocks every window of the program.
    box.setWindowModality(parent ? Qt::WindowModal : Qt::ApplicationModal);
    switch (box.exec()) {
    case QMessageBox::Ok:
        return Result::ok;
    case QMessageBox::Yes:
        return Result::yes;
    case QMessageBox::No:
        return Result::no;
    default:
        return buttons == Buttons::ok ? Result::ok : Result::cancel;
    }
}

} // namespace Platform::Gui
