// The installer: the output service's built-in writers get their settings dialogs and
// the PNG writer its menu, each opened through the writer's own settings call.
#include <gtest/gtest.h>

#include <QMenu>

#include <memory>

#include "plugin/JpgFileSave.h"
#include "plugin/OutputService.h"
#include "plugin/PngFileSave.h"
#include "plugin/SequentialFileSave.h"
#include "support/DialogRunner.h"
#include "ui/dialogs/ShellDialogs.h"

namespace {

using namespace TestSupport;

// Returns the first plugin in the service's list that can be cast to T, or null if there is none.
// The service keeps ownership, so the pointer must not be deleted or used after the service is
// gone.
template <typename T> T* writer(Plugin::OutputService& output)
{
    for (const auto& plugin : output.plugins())
        if (auto* found = dynamic_cast<T*>(plugin.get()))
            return found;
    return nullptr;
}

class ShellDialogsTest : public ::testing::Test {
public:
    // Both members are already constructed when this body runs, although they are declared below
    // it. Without this call the writers would have no dialogs to open in the tests.
    ShellDialogsTest() { dialogs.installOutputDialogs(output); }
    Plugin::OutputService output { {}, nullptr };
    Dialog::ShellDialogs dialogs { {} };
};

TEST_F(ShellDialogsTest, JpegQualityAndSequenceSettings)
{
    auto* jpeg = writer<Plugin::JpgFileSave>(output);
    auto* sequence = writer<Plugin::SequentialFileSave>(output);
    ASSERT_TRUE(jpeg && sequence);
    whenOpen([](QWidget& open) {
        auto* edit = open.findChild<QLineEdit*>();
        typeInto(edit, QStringLiteral("101"));
        QTest::keyClick(edit, Qt::Key_Return);
        EXPECT_TRUE(open.isVisible()) << "quality beyond 100 is refused";
        typeInto(edit, QStringLiteral("55"));
        // The same key that was refused with 101 now closes the dialog, so showSetting() can
        // return.
        QTest::keyClick(edit, Qt::Key_Return);
    });
    jpeg->showSetting();
    EXPECT_EQ(int(jpeg->quality), 55);

    whenOpen([](QWidget& open) {
        // Picks the first entry of the combo box, which must arrive in the writer as transparent
        // 0.
        choose(open.findChild<QComboBox*>(), 0);
        typeInto(open.findChild<QLineEdit*>(), QStringLiteral("70"));
        pressOk(open);
    });
    sequence->showSetting();
    EXPECT_EQ(int(sequence->transparent), 0);
    EXPECT_EQ(int(sequence->quality), 70);

    whenOpen([](QWidget& open) {
        typeInto(open.findChild<QLineEdit*>(), QStringLiteral("10"));
        cancel(open);
    });
    sequence->showSetting();
    EXPECT_EQ(int(sequence->quality), 70) << "Cancel keeps the settings";
}

TEST_F(ShellDialogsTest, PngTransparencyFromItsMenu)
{
    auto* png = writer<Plugin::PngFileSave>(output);
    ASSERT_NE(png, nullptr);
    // The menu test relies on this starting value: entry 0 must be the marked one, and choosing
    // the other must change the setting to 0.
    ASSERT_EQ(int(png->transparent), 1);
    QStringList entries;
    // A popup menu is reached through the application's active popup. The timer is started before
    // showSetting() and fires once the menu's own event loop runs.
    QTimer::singleShot(0, [&] {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        ASSERT_NE(menu, nullptr);
        for (QAction* action : menu->actions())
            entries << action->text() + (action->isChecked() ? "*" : "");
        // No entry is highlighted when the menu opens, so the first Down goes to the first entry
        // and the second Down to the one that Return then picks.
        QTest::keyClick(menu, Qt::Key_Down);
        QTest::keyClick(menu, Qt::Key_Down);
        QTest::keyClick(menu, Qt::Key_Return);
    });
    png->showSetting();
    EXPECT_EQ(entries.size(), 2);
    EXPECT_TRUE(entries[0].endsWith('*')) << "the current choice is marked";
    EXPECT_EQ(int(png->transparent), 0);
}

} // namespace
