// The input plug-in dialog on the real input service and its built-in readers:
// extension texts filtered and restored, the row order becoming the priority order.
#include <gtest/gtest.h>

#include <QTableView>

#include "foundation/IniFile.h"
#include "foundation/StringHelper.h"
#include "plugin/InputPlugin.h"
#include "plugin/InputService.h"
#include "support/DialogRunner.h"
#include "support/TempFolder.h"
#include "ui/dialogs/InputPluginDialog.h"
#include "window/PopupMenu.h"

namespace {

using namespace TestSupport;

TEST(InputPluginTexts, ExtensionTextsKeepOnlyTheirCharacters)
{
    struct Case {
        const wchar_t* typed;
        const wchar_t* kept;
    };
    // Letters, digits, commas, "_" and "-" stay, and case is kept. In the fourth case the
    // semicolon goes too, so two extensions run together as "pngjpg"; the last case has nothing to
    // keep and gives an empty text.
    const Case cases[] = { { L"mp4,avi", L"mp4,avi" }, { L" MP4, x!y ", L"MP4,xy" }, { L"a_b-c", L"a_b-c" },
        { L"*.png;.jpg", L"pngjpg" }, { L"日本", L"" } };
    for (const Case& c : cases)
        EXPECT_EQ(Dialog::InputPluginDialog::filterExtensions(c.typed), c.kept);
}

// Declaration order matters: the service uses the store, and the dialog uses the service and
// counts its two callbacks in the members above it.
class InputPluginDialogTest : public ::testing::Test {
public:
    TempFolder folder { "dialogs-input" };
    System::IniFile store;
    Plugin::InputService input { store, {} };
    int quieted = 0;
    int refreshed = 0;
    Dialog::InputPluginDialog dialog { L"入力プラグインの設定", input,
        { [this] { ++quieted; }, [this] { ++refreshed; } } };

    // Edits the extension text of one row the way a user does, by a click into column 1, typing
    // and Enter. The dialog must be open, since the cell's rectangle and the editor's visibility
    // depend on it.
    void editCell(QWidget& open, int line, const QString& text)
    {
        auto* view = open.findChild<QTableView*>();
        QRect cell = view->visualRect(view->model()->index(line, 1));
        // visualRect gives viewport coordinates, so the click is sent to the viewport and not to
        // the table itself.
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, cell.center());
        QWidget* editor = dialog.list->columns[1].editor->control;
        // A failed ASSERT leaves only this helper; the calling test goes on.
        ASSERT_TRUE(editor && editor->isVisible());
        typeInto(editor, text);
        QTest::keyClick(editor, Qt::Key_Return);
        EXPECT_FALSE(editor->isVisible()) << "Enter ends the edit";
    }
};

TEST_F(InputPluginDialogTest, EditedExtensionsAndTheNewOrderApplyOnOk)
{
    // With a single reader the first and the last would be the same object, and moving it would
    // prove nothing.
    ASSERT_GE(input.readers().size(), 2u);
    const int last = int(input.readers().size()) - 1;
    // The plug-ins are remembered by address, because OK reorders readers() and positions then
    // mean something else.
    Plugin::InputPlugin* moved = input.readers().back().get();
    Plugin::InputPlugin* first = input.readers().front().get();
    const std::wstring firstDefault = Dialog::InputPluginDialog::defaultExtensions(*first);
    ASSERT_FALSE(firstDefault.empty());
    QString restored, filtered;
    whenOpen([&](QWidget& open) {
        auto* view = open.findChild<QTableView*>();
        editCell(open, 0, QString()); // an emptied text comes back as the reader's own list
        restored = view->model()->index(0, 1).data().toString();
        // The space and "!" are filtered out and the rest is lowercased, giving "abc,def". The
        // lowercasing is not part of filterExtensions, which keeps "MP4" as it is.
        editCell(open, 0, QStringLiteral("ABC, d!ef"));
        filtered = view->model()->index(0, 1).data().toString();
        // Setting contextItem takes the place of the right click that would pick the row, so it
        // must come before the command runs.
        dialog.list->contextItem = dialog.list->getItem(last);
        dialog.list->contextMenu->runCommand(Window::PopupMenu::firstCommandId); // to the top
        pressOk(open);
    });
    ASSERT_TRUE(dialog.build());
    EXPECT_EQ(restored.toStdWString(), firstDefault);
    EXPECT_EQ(filtered, QStringLiteral("abc,def"));
    EXPECT_EQ(int(*moved->priority), 0) << "the row dragged to the top is tried first";
    // Priorities are the row numbers: the last row moved to 0 and pushed the former first row to
    // 1.
    EXPECT_EQ(int(*first->priority), 1);
    EXPECT_EQ(first->ext->get(), L"abc,def");
    EXPECT_EQ(input.readers().front().get(), moved) << "the service is in the new order";
    // It does not matter here which of the three second arguments finds the reader; one list for
    // the newly typed "abc" is enough.
    const auto* readers = input.findReaders(L"abc", 1) ? input.findReaders(L"abc", 1) : input.findReaders(L"abc", 2);
    if (!readers)
        readers = input.findReaders(L"abc", 8);
    ASSERT_NE(readers, nullptr) << "the extension maps were rebuilt";
    EXPECT_EQ(quieted, 1);
    EXPECT_EQ(refreshed, 1);
}

TEST_F(InputPluginDialogTest, CancelChangesNothing)
{
    Plugin::InputPlugin* first = input.readers().front().get();
    // Copied as a number, so that a later change of the priority cannot change the expected value
    // too.
    const int before = *first->priority;
    whenOpen([&](QWidget& open) {
        editCell(open, 0, QStringLiteral("zzz"));
        // An edited text and a moved row are both pending when Cancel is pressed, and neither may
        // reach the plug-in.
        dialog.list->moveItem(0, 1);
        cancel(open);
    });
    EXPECT_FALSE(dialog.build());
    EXPECT_EQ(int(*first->priority), before);
    EXPECT_EQ(first->ext->get(), L"");
    EXPECT_EQ(refreshed, 0);
}

} // namespace
