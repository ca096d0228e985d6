// Shortcut registration and conflicts, key dispatch with its fall-back, display names,
// and keyboard.ini round trips.
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "foundation/IniFile.h"
#include "foundation/StringHelper.h"
#include "support/LogCapture.h"
#include "support/TempFolder.h"
#include "window/ShortcutTable.h"

namespace {

using Window::Shortcut;
using Window::ShortcutTable;

// Codes are Windows virtual-key numbers with modifier bits above them, so Ctrl+S is 0x4000 | 0x53
// = 0x4053.
constexpr int F5 = 0x74;
constexpr int S = 0x53;

// The table reads keyboard.ini while it is constructed, so a test calls writeIni() before table().
// Without writeIni() the table starts from the defaults given to addShortcut().
class Shortcuts : public testing::Test {
protected:
    std::wstring path() const { return System::toWide(folder.file("keyboard.ini")); }
    void writeIni(const std::string& text) { std::ofstream(folder.file("keyboard.ini"), std::ios::binary) << text; }
    ShortcutTable table(ShortcutTable::Hooks hooks = {})
    {
        // Replaces only this hook and keeps the others the caller set. The lambda reads held when
        // it is called, so a test can change the modifiers after the table is built.
        hooks.heldModifiers = [this] { return held; };
        return ShortcutTable(path(), keyCodes.getSection("KeyCode"), hooks);
    }

    TestSupport::TempFolder folder { "vetrel2-shortcuts" };
    System::IniFile keyCodes;
    int held = 0;
    std::vector<std::string> ran;
};

TEST_F(Shortcuts, TheFirstDefaultWinsAndTheUsersKeyWinsOverDefaults)
{
    // 16467 is 0x4053, Ctrl+S. Render is registered last and with F5 as its default, yet it must
    // get this key.
    writeIni("[shortcut.0]\r\nname=Render\r\ncode=16467\r\n");
    auto shortcuts = table();
    shortcuts.addShortcut(L"Save", Shortcut::ctrl | S, [] {});
    shortcuts.addShortcut(L"Play", F5, [] {});
    shortcuts.addShortcut(L"Also F5", F5, [] {});
    shortcuts.addShortcut(L"Render", F5, [] {});
    const auto& list = shortcuts.shortcuts();
    EXPECT_EQ(list[0].code, 0) << "Ctrl+S went to the user's assignment";
    EXPECT_EQ(list[1].code, F5);
    EXPECT_EQ(list[2].code, 0) << "F5 was taken";
    EXPECT_EQ(list[3].code, Shortcut::ctrl | S);
}

TEST_F(Shortcuts, KeysFallBackFromShiftAndCtrlToThePlainKeyButNotFromAlt)
{
    auto shortcuts = table();
    shortcuts.addShortcut(L"Play", F5, [this] { ran.push_back("Play"); });
    struct Case {
        int modifiers;
        bool runs;
    };
    const Case cases[] = { { 0, true }, { Shortcut::shift, true }, { Shortcut::ctrl, true }, { Shortcut::alt, false } };
    for (const Case& c : cases) {
        ran.clear();
        held = c.modifiers;
        EXPECT_EQ(shortcuts.runKey(F5), c.runs) << c.modifiers;
        EXPECT_EQ(ran.size(), c.runs ? 1u : 0u) << c.modifiers;
    }
    held = 0;
    EXPECT_FALSE(shortcuts.runKey(S));
}

TEST_F(Shortcuts, NothingRunsWhileAnUndoStepRecordsAndMenuEntriesGoThroughTheMenuBar)
{
    bool recording = true;
    std::vector<int> menuCommands;
    ShortcutTable::Hooks hooks;
    hooks.isRecordingUndo = [&recording] { return recording; };
    hooks.runMenuCommand = [&menuCommands](int id) { menuCommands.push_back(id); };
    auto shortcuts = table(hooks);
    static const int menu = 0;
    // The entry has no action of its own (nullptr), so running it must hand its command id 40003
    // to runMenuCommand.
    shortcuts.addShortcut(L"File:Save", Shortcut::ctrl | S, nullptr, &menu, 40003);
    held = Shortcut::ctrl;
    // The refused press must leave no trace: the list checked at the end holds a single 40003,
    // from the second press.
    EXPECT_FALSE(shortcuts.runKey(S));
    recording = false;
    EXPECT_TRUE(shortcuts.runKey(S));
    EXPECT_EQ(menuCommands, std::vector<int> { 40003 });
}

TEST_F(Shortcuts, DisplayNames)
{
    EXPECT_EQ(Shortcut::getCodeName(0x6053), L"Ctrl+Shift+S");
    EXPECT_EQ(Shortcut::getCodeName(0x1000 | F5), L"Alt+F5");
    TestSupport::LogCapture log;
    // 0x7C under Ctrl yields an empty name and a warning with the whole code in eight hex digits.
    // The capture has to exist before this call.
    EXPECT_EQ(Shortcut::getCodeName(0x4000 + 0x7C), L"");
    EXPECT_TRUE(log.contains("WARN", "invalid shortcut key code. 0000407c"));
}

TEST_F(Shortcuts, SavingWritesOnlyChangedEntriesAndLoadsBack)
{
    {
        auto shortcuts = table();
        shortcuts.addShortcut(L"A", F5, [] {});
        shortcuts.addShortcut(L"B", S, [] {});
        shortcuts.addShortcut(L"C", 0x41, [] {});
        shortcuts.shortcuts()[0].code = 0x42;
        shortcuts.shortcuts()[2].code = 0;
        shortcuts.save();
    }
    System::IniFile saved;
    saved.loadFile(path());
    // Sections are numbered as they are written, not by position in the table: B is unchanged and
    // skipped, so C lands in shortcut.1.
    EXPECT_EQ(saved.sections().size(), 2u);
    EXPECT_EQ(saved.getSection("shortcut.0").find("name").text, "A");
    // A cleared key is written as 0 rather than left out; otherwise C would get its default 0x41
    // back on the next load.
    EXPECT_EQ(saved.getSection("shortcut.1").find("code").text, "0");

    auto again = table();
    again.addShortcut(L"A", F5, [] {});
    again.addShortcut(L"B", S, [] {});
    again.addShortcut(L"C", 0x41, [] {});
    EXPECT_EQ(again.shortcuts()[0].code, 0x42);
    EXPECT_EQ(again.shortcuts()[1].code, S);
    EXPECT_EQ(again.shortcuts()[2].code, 0);
}

TEST_F(Shortcuts, ASectionWithoutNameOrCodeFailsTheLoad)
{
    for (const char* text : { "[shortcut.0]\r\ncode=5\r\n", "[shortcut.0]\r\nname=A\r\n" }) {
        writeIni(text);
        EXPECT_ANY_THROW(table()) << text;
    }
    // The saved 6 for B sits behind the gap at shortcut.1, so B keeps its default 7.
    writeIni("[shortcut.0]\r\nname=A\r\ncode=5\r\n[shortcut.2]\r\nname=B\r\ncode=6\r\n");
    auto shortcuts = table();
    shortcuts.addShortcut(L"B", 7, [] {});
    EXPECT_EQ(shortcuts.shortcuts()[0].code, 7) << "reading stops at the first missing section";
}

TEST_F(Shortcuts, ControlsLearnWhichDefaultKeyAPressedKeyStandsFor)
{
    writeIni("[shortcut.0]\r\nname=Rename\r\ncode=82\r\n");
    auto shortcuts = table();
    shortcuts.addShortcut(L"Rename", 0x71, [] {}); // F2 by default, R for this user
    // 82 in the file is 0x52. The pressed key is translated to the default 0x71, so a control can
    // test for one fixed key; 0x71 itself is no longer assigned and gives 0.
    EXPECT_EQ(shortcuts.findKeyCommand(0x52), 0x71);
    EXPECT_EQ(shortcuts.findKeyCommand(0x71), 0);
    shortcuts.removeIf([](const Shortcut& s) { return s.name == L"Rename"; });
    EXPECT_TRUE(shortcuts.shortcuts().empty());
}

} // namespace
