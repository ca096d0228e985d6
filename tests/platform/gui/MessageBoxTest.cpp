// A message box on the offscreen platform is as wide as its caption needs, whatever its
// text, so that no window manager has to cut the caption.
#include <gtest/gtest.h>

#include <QApplication>
#include <QFont>
#include <QFontMetrics>
#include <QMessageBox>
#include <QTimer>

#include <string>

#include "platform/gui/MessageBox.h"
#include "support/GuiApplication.h"

using Platform::Gui::MessageBox;

// Opens a message box for short and long captions and compares its width with that of the caption
// in bold. Showing the box blocks, so a timer queued beforehand measures it from inside its event
// loop and then accepts it.
static auto* const guiEnvironment
    = testing::AddGlobalTestEnvironment(new TestSupport::QtApplicationEnvironment<QApplication>);

TEST(MessageBox, TheBoxLeavesRoomForItsWholeCaption)
{
    struct Case {
        const wchar_t* caption;
        const wchar_t* text;
    };
    const Case cases[] = {
        { L"Vetrel Lumeda2", L"OK" },
        { L"Vetrel Lumeda2", L"File not found" },
        { L"A caption much longer than the usual one of the program", L"x" },
    };
    for (const Case& c : cases) {
        // Both start at zero for each case, so a box that was never measured fails the check as 0
        // against 100.
        int width = 0;
        int needed = 0;
        QTimer::singleShot(0, [&] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            ASSERT_NE(box, nullptr);
            QFont bold = box->font();
            bold.setBold(true);
            needed = QFontMetrics(bold).horizontalAdvance(box->windowTitle());
            width = box->width();
            box->accept();
        });
        MessageBox::show(
            nullptr, c.caption, c.text, MessageBox::Icon::error, MessageBox::Buttons::ok, MessageBox::Result::ok);
        // The box must exceed the bold caption by at least 100 pixels: a caption 180 wide needs a
        // box of 280 or more.
        EXPECT_GE(width, needed + 100) << std::wstring(c.caption).size();
    }
}
