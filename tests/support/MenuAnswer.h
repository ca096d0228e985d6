// The popup menu that a gesture opens, read and answered as a user would: its entries'
// labels, then a press of Enter on one of them. Include after the project's headers: Qt's
// keyword macros would rewrite their names.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/gui/MainLoop.h"
#include "support/GuiApplication.h"

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QTest>
#include <QTimer>

namespace SettingPaneTest {

// Runs the gesture and gives the entries of the menu it opened (none when it opened
// none), separators left out. The entry labelled choice is chosen; without one the menu
// closes unanswered.
inline std::vector<std::wstring> answerMenu(const std::function<void()>& gesture, const std::wstring& choice = {})
{
    std::vector<std::wstring> entries;
    QTimer::singleShot(0, [&] {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        if (!menu)
            return;
        QAction* chosen = nullptr;
        for (QAction* action : menu->actions()) {
            if (action->isSeparator())
                continue;
            entries.push_back(action->text().toStdWString());
            if (entries.back() == choice)
                chosen = action;
        }
        if (!chosen) {
            menu->close();
            return;
        }
        menu->setActiveAction(chosen);
        QTest::keyClick(menu, Qt::Key_Return);
    });
    gesture();
    // A gesture that opened no menu leaves the look to the loop.
    Platform::Gui::MainLoop::post([] { Platform::Gui::MainLoop::quit(); });
    TestSupport::runMainLoop();
    return entries;
}

} // namespace SettingPaneTest
