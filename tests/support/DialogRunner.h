// Drives a modal dialog offscreen: steps run once it is up, with helpers to find its
// edits and buttons.
#pragma once

#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <functional>

#include "window/ToolTips.h"
#include "window/dialog/DialogTemplate.h"

namespace TestSupport {

// Runs step on the dialog once it is open (QDialog::exec has started).
inline void whenOpen(std::function<void(QWidget&)> step)
{
    QTimer::singleShot(0, [step] {
        QWidget* modal = QApplication::activeModalWidget();
        ASSERT_NE(modal, nullptr);
        step(*modal);
    });
}

inline QPushButton* button(QWidget& dialog, int id) { return dialog.findChild<QPushButton*>(QString::number(id)); }

inline void pressOk(QWidget& dialog)
{
    QPushButton* ok = button(dialog, Dialog::DialogTemplate::okId);
    ASSERT_NE(ok, nullptr);
    QTest::mouseClick(ok, Qt::LeftButton);
}

inline void cancel(QWidget& dialog) { QTest::keyClick(&dialog, Qt::Key_Escape); }

// Replaces the text of a line edit as a user would (select all, type).
inline void typeInto(QWidget* control, const QString& text)
{
    auto* edit = qobject_cast<QLineEdit*>(control);
    if (!edit)
        if (auto* combo = qobject_cast<QComboBox*>(control))
            edit = combo->lineEdit();
    ASSERT_NE(edit, nullptr);
    edit->setFocus();
    edit->selectAll();
    if (text.isEmpty())
        QTest::keyClick(edit, Qt::Key_Delete);
    else
        QTest::keyClicks(edit, text);
}

inline void choose(QWidget* control, int index)
{
    auto* combo = qobject_cast<QComboBox*>(control);
    ASSERT_NE(combo, nullptr);
    combo->setCurrentIndex(index);
    emit combo->activated(index);
}

// The OK press is refused: the dialog stays open and an error tooltip shows.
inline void expectRefusedOnOk(QWidget& dialog)
{
    Window::ToolTips::hide();
    pressOk(dialog);
    EXPECT_TRUE(dialog.isVisible()) << "the dialog stays open";
    EXPECT_TRUE(Window::ToolTips::isShown()) << "the refused value says why";
}

} // namespace TestSupport
