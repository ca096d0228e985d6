// The shortcut key dialog on the real shortcut table: keys typed into cells, defaults
// restored, OK applying by command (not by row position) and keyboard.ini round trips.
#include <gtest/gtest.h>

#include <QTableView>

#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

#include "foundation/IniFile.h"
#include "foundation/StringHelper.h"
#include "support/DialogRunner.h"
#include "support/TempFolder.h"
#include "ui/dialogs/ShortcutKeyDialog.h"
#include "window/PopupMenu.h"
#include "window/ShortcutTable.h"

namespace {

using namespace TestSupport;
using Window::Shortcut;

// These follow the Windows virtual key numbering, where a letter key has the value of its ASCII
// capital. Modifier flags are added with a bitwise or.
constexpr int C = 0x43;
constexpr int Z = 0x5A;
constexpr int F5 = 0x74;

class ShortcutDialogTest : public ::testing::Test {
public:
    ShortcutDialogTest() { reload(); }
    // A fresh table loading keyboard.ini, as the program does at start.
    void reload()
    {
        // The order matters for the round trip: the new table loads the file before the commands
        // are registered, and each command then takes its saved key or, if the file has none, the
        // default given here.
        table = std::make_unique<Window::ShortcutTable>(path(), keyCodes.getSection("KeyCode"),
            Window::ShortcutTable::Hooks {
                {}, {}, {}, [this](int id, const std::wstring& text) { menuTexts[id] = text; } });
        table->load();
        table->addShortcut(
            L"編集:コピー", Shortcut::ctrl | C, [] {}, this, 1);
        table->addShortcut(
            L"編集:元に戻す", Shortcut::ctrl | Z, [] {}, this, 2);
        table->addShortcut(
            L"表示:再生", F5, [] {}, this, 3);
    }
    std::wstring path() const { return System::toWide(folder.file("keyboard.ini")); }
    std::string file() const
    {
        // If the file was never written the stream does not open and the result is an empty
        // string, which the tests treat the same as a file with no entries.
        std::ifstream in(folder.file("keyboard.ini"), std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }
    std::vector<int> codes() const
    {
        // The codes come in the order of registration, copy, undo, play, however the dialog's list
        // is sorted.
        std::vector<int> out;
        for (const auto& shortcut : table->shortcuts())
            out.push_back(shortcut.code);
        return out;
    }
    // Opens the key cell of a line and presses a key with modifiers in it.
    static void typeKey(
        QWidget& open, Dialog::ShortcutKeyDialog& dialog, int line, Qt::Key key, Qt::KeyboardModifiers modifiers)
    {
        // The line is a row as currently displayed, so after a sort it no longer matches the order
        // of registration. Column 1 holds the key.
        auto* view = open.findChild<QTableView*>();
        QRect cell = view->visualRect(view->model()->index(line, 1));
        // visualRect gives viewport coordinates, so the click has to go to the viewport and not to
        // the view itself.
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, cell.center());
        QWidget* editor = dialog.list->columns[1].editor->control;
        // A failed assertion leaves only this helper; the calling test goes on with its next step.
        ASSERT_TRUE(editor && editor->isVisible());
        QTest::keyClick(editor, key, modifiers);
    }

    TempFolder folder { "dialogs-shortcuts" };
    System::IniFile keyCodes;
    std::unique_ptr<Window::ShortcutTable> table;
    std::map<int, std::wstring> menuTexts;
};

TEST_F(ShortcutDialogTest, OkWithoutEditsChangesNothingAndSavesTheSameFile)
{
    Dialog::ShortcutKeyDialog dialog(*table);
    whenOpen([](QWidget& open) { pressOk(open); });
    ASSERT_TRUE(dialog.build());
    EXPECT_EQ(codes(), (std::vector<int> { Shortcut::ctrl | C, Shortcut::ctrl | Z, F5 }));
    EXPECT_EQ(file(), "") << "only keys off their default are written";
}

TEST_F(ShortcutDialogTest, TypedKeysAfterAHeaderSortApplyToTheirCommandsAndRoundTrip)
{
    Dialog::ShortcutKeyDialog dialog(*table);
    QString shownInCell, lineZero;
    whenOpen([&](QWidget& open) {
        dialog.list->sortByColumn(1); // by key text: Ctrl+C, Ctrl+Z, F5
        dialog.list->sortByColumn(1); // the other way: F5 first, Ctrl+C last
        auto* view = open.findChild<QTableView*>();
        lineZero = view->model()->index(0, 0).data().toString();
        typeKey(open, dialog, 0, Qt::Key_C, Qt::ControlModifier); // 再生 gets Ctrl+C too
        typeKey(open, dialog, 2, Qt::Key_Control, Qt::ControlModifier); // Ctrl alone: nothing new
        typeKey(open, dialog, 2, Qt::Key_Tab, Qt::ShiftModifier);
        shownInCell = qobject_cast<QLineEdit*>(dialog.list->columns[1].editor->control)->text();
        pressOk(open); // ends the open edit first
    });
    ASSERT_TRUE(dialog.build());
    EXPECT_EQ(lineZero, QStringLiteral("表示:再生"));
    EXPECT_EQ(shownInCell.toStdWString(), Shortcut::getCodeName(Shortcut::shift | 0x09));
    // In order of registration: copy got Shift+Tab, undo kept Ctrl+Z, and play got the Ctrl+C
    // typed into the top line. Applying the keys by row would have swapped the first and the last.
    EXPECT_EQ(codes(), (std::vector<int> { Shortcut::shift | 0x09, Shortcut::ctrl | Z, Shortcut::ctrl | C }))
        << "rows follow their commands, not their positions";
    EXPECT_EQ(menuTexts[1], Shortcut::getCodeName(Shortcut::shift | 0x09));
    EXPECT_EQ(menuTexts[3], Shortcut::getCodeName(Shortcut::ctrl | C));

    std::vector<int> saved = codes();
    std::vector<std::string> files;
    // Lists the whole folder and not just the expected file, so a temporary file left over from
    // saving would make the test fail.
    for (const auto& entry : std::filesystem::directory_iterator(folder.path()))
        files.push_back(entry.path().filename().string());
    EXPECT_EQ(files, std::vector<std::string> { "keyboard.ini" }) << "written beside and renamed into place";
    reload();
    EXPECT_EQ(codes(), saved) << "keyboard.ini round trip";
}

TEST_F(ShortcutDialogTest, ASecondCommandMayTakeATakenKey)
{
    Dialog::ShortcutKeyDialog dialog(*table);
    whenOpen([&](QWidget& open) {
        typeKey(open, dialog, 2, Qt::Key_C, Qt::ControlModifier);
        pressOk(open);
    });
    ASSERT_TRUE(dialog.build());
    EXPECT_EQ(codes()[2], Shortcut::ctrl | C);
    EXPECT_EQ(table->findByCode(Shortcut::ctrl | C)->name, L"編集:コピー") << "the first registered runs";
}

TEST_F(ShortcutDialogTest, RestoringDefaultsFromTheContextMenu)
{
    // Start from a file giving 再生 Ctrl+Z's neighbour.
    table->setCode(2, Shortcut::alt | F5);
    // Saving and loading again makes the changed key come from the file, so that restoring the
    // default also has an entry to remove from it.
    table->save();
    reload();
    ASSERT_EQ(codes()[2], Shortcut::alt | F5);
    ASSERT_NE(file().find("表示:再生"), std::string::npos);

    Dialog::ShortcutKeyDialog restoreAllThenCancel(*table);
    whenOpen([&](QWidget& open) {
        // The second menu command restores all keys. It changes only the rows of the dialog; the
        // table is untouched until OK, so Cancel can still drop it.
        restoreAllThenCancel.list->contextMenu->runCommand(Window::PopupMenu::firstCommandId + 1);
        cancel(open);
    });
    EXPECT_FALSE(restoreAllThenCancel.build());
    EXPECT_EQ(codes()[2], Shortcut::alt | F5) << "Cancel keeps every current key";

    Dialog::ShortcutKeyDialog restoreOne(*table);
    QString cellAfter;
    whenOpen([&](QWidget& open) {
        auto* list = restoreOne.list;
        // The command is run without a right click on the list, so the row it works on has to be
        // set by hand.
        list->contextItem = list->getItem(2);
        list->contextMenu->runCommand(Window::PopupMenu::firstCommandId);
        // Read before OK, to show that the cell itself changes at once and not only the table
        // afterwards.
        cellAfter = open.findChild<QTableView*>()->model()->index(2, 1).data().toString();
        pressOk(open);
    });
    ASSERT_TRUE(restoreOne.build());
    EXPECT_EQ(cellAfter.toStdWString(), Shortcut::getCodeName(F5));
    EXPECT_EQ(codes()[2], F5);
    EXPECT_EQ(menuTexts[3], Shortcut::getCodeName(F5)) << "the menu item shows its default key again";
    EXPECT_EQ(file().find("表示:再生"), std::string::npos) << "the file no longer lists it";
}

} // namespace
