// The menu bar model: enable, check and label callbacks, numbered and grouped item
// lists, shortcut names, and command ids that stay bounded across language changes.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "foundation/IniFile.h"
#include "foundation/StringHelper.h"
#include "platform/gui/MenuLabels.h"
#include "support/TempFolder.h"
#include "window/ShortcutTable.h"
#include "window/WindowMenuManager.h"
#include "window/WindowMenuManagerProbe.h"

namespace {

using Window::MenuNode;
using Window::WindowMenuManager;

using TestSupport::labelsOf;

TEST(MenuBar, FiveTopLevelMenusAndCommandsRunThroughTheMap)
{
    WindowMenuManager menus;
    EXPECT_EQ(labelsOf(menus.bar()),
        (std::vector<std::wstring> { L"ファイル >", L"編集 >", L"表示 >", L"設定 >", L"その他 >" }));
    int ran = 0;
    auto item = menus.insertItem(WindowMenuManager::file, L"開く", [&ran] { ++ran; });
    // The first command takes the first id of the range. 41234 has not been handed out, so running
    // it reports false instead of doing anything.
    EXPECT_EQ(item.id, 40000);
    EXPECT_TRUE(menus.runCommand(item.id));
    EXPECT_EQ(ran, 1);
    EXPECT_FALSE(menus.runCommand(41234));
}

TEST(MenuBar, EnableCheckAndLabelCallbacksAreReadWhenAMenuOpens)
{
    WindowMenuManager menus;
    // The callbacks capture these locals by reference, so a changed value shows in the menu only
    // after the next refresh.
    bool enabled = false;
    bool checked = true;
    std::wstring text = L"Undo";
    auto item = menus.insertItem(WindowMenuManager::edit, L"Undo", [] {});
    menus.setEnableCallback(item, [&enabled] { return enabled; });
    menus.setEnableCallback(item, [] { return true; }); // the first one stays
    menus.setCheckCallback(item, [&checked] { return checked; });
    menus.setTextCallback(item.id, [&text] { return text; });
    menus.setItemKeyText(item.id, L"Ctrl+Z");
    menus.refresh();
    // The pointer is used across the second refresh, which has to update the item in place and not
    // replace it.
    Window::MenuItem* shown = menus.bar().findItem(item.id);
    EXPECT_FALSE(shown->enabled);
    EXPECT_TRUE(shown->checked);
    enabled = true;
    checked = false;
    text = L"Undo move";
    menus.refresh();
    EXPECT_TRUE(shown->enabled);
    EXPECT_FALSE(shown->checked);
    // The key text is kept apart from the label and joined to it by a tab whenever the label is
    // renewed.
    EXPECT_EQ(shown->label, L"Undo move\tCtrl+Z") << "the key part survives a new label";
}

TEST(MenuBar, NumberedListsAndListsWithSubMenus)
{
    WindowMenuManager menus;
    MenuNode& recent = menus.subMenu(WindowMenuManager::file);
    std::vector<std::wstring> entries;
    for (int i = 1; i <= 12; ++i)
        entries.push_back(L"p" + std::to_wstring(i));
    std::vector<int> chosen;
    // Labels count from 1 while the callback gets an index from 0: the entry shown as "&12 p12"
    // reports 11.
    menus.addItemList(
        recent, 12, [&chosen](int i) { chosen.push_back(i); }, [&entries] { return entries; });
    menus.refresh();
    ASSERT_EQ(recent.items.size(), 12u);
    EXPECT_EQ(recent.items[0].label, L"&1 p1");
    EXPECT_EQ(recent.items[11].label, L"&12 p12");
    menus.runCommand(recent.items[11].id);
    EXPECT_EQ(chosen, std::vector<int> { 11 });
    entries.clear();
    menus.refresh();
    EXPECT_TRUE(recent.items.empty());

    MenuNode& effects = menus.subMenu(WindowMenuManager::other);
    std::vector<std::wstring> effectEntries
        = { L"x", L"Video\\Blur", L"y", L"Audio\\Gain", L"Video\\Sharpen", L"\\Blur", L"Blur\\", L"A\\B\\C" };
    auto& grouped = menus.addItemList(
        effects, 8, [](int) {}, [&effectEntries] { return effectEntries; });
    // Grouping is switched on after the list has been added, so the items are built again, this
    // time without numbers.
    grouped.subMenus = true;
    menus.updateItemList(grouped, false);
    // An entry is split at its first backslash, and the submenus gather where the first one was
    // made: Video follows x, then Audio and A come in after it, ahead of y. With an empty part
    // before or after the backslash the entry stays a plain item.
    EXPECT_EQ(labelsOf(effects),
        (std::vector<std::wstring> { L"x", L"Video >", L"Audio >", L"A >", L"y", L"\\Blur", L"Blur\\" }));
    EXPECT_EQ(labelsOf(*effects.items[1].subMenu), (std::vector<std::wstring> { L"Blur", L"Sharpen" }));
    // Only the first backslash splits, so "A\B\C" becomes the item "B\C" under A.
    EXPECT_EQ(labelsOf(*effects.items[3].subMenu), (std::vector<std::wstring> { L"B\\C" }));
}

TEST(MenuBar, AFrozenListKeepsWhatItShowedAndItsEntriesBecomeShortcuts)
{
    TestSupport::TempFolder folder("vetrel2-menus");
    System::IniFile noKeys;
    Window::ShortcutTable shortcuts(System::toWide(folder.file("keyboard.ini")), noKeys.getSection("KeyCode"));
    WindowMenuManager menus;
    std::vector<std::wstring> entries { L"Video\\Blur" };
    auto& list = menus.addItemList(
        menus.subMenu(WindowMenuManager::other), 4, [](int) {}, [&entries] { return entries; });
    // Registering turns the current entries into shortcuts and stops the list from following its
    // source, so the entry added below does not appear after a refresh.
    menus.registerShortcuts(list, L"その他", shortcuts);
    entries.push_back(L"Audio\\Gain");
    menus.refresh();
    EXPECT_EQ(menus.subMenu(WindowMenuManager::other).items.size(), 1u);
    ASSERT_EQ(shortcuts.shortcuts().size(), 1u);
    EXPECT_EQ(shortcuts.shortcuts()[0].name, L"その他:Video\\Blur");

    auto item = menus.insertItem(WindowMenuManager::file, L"保存", [] {});
    menus.registerShortcut(item, 0x4053, shortcuts);
    // The name is built from the title of the menu that holds the item, a colon and the item's
    // label.
    EXPECT_EQ(shortcuts.shortcuts()[1].name, L"ファイル:保存");
}

TEST(MenuBar, ALanguageChangeBuildsTheMenusAgainInTheNewLanguageWithTheirShortcutsOnce)
{
    TestSupport::TempFolder folder("vetrel2-menus");
    System::IniFile noKeys;
    Window::ShortcutTable shortcuts(System::toWide(folder.file("keyboard.ini")), noKeys.getSection("KeyCode"));
    std::wstring language = L"ja";
    // Captures the language by reference, so the same function translates differently once the
    // variable changes. Unknown texts come back as they are.
    WindowMenuManager menus([&language](const std::wstring& text) {
        if (language == L"ja")
            return text;
        return text == L"保存" ? std::wstring(L"Save") : text == L"ファイル" ? std::wstring(L"File") : text;
    });
    int saved = 0;
    // Registered outside the menus, so a rebuild must leave it alone while it replaces the menu's
    // own entry.
    shortcuts.addShortcut(L"Pane:Play", 0x20, [] {});
    // The builder is run again on a language change. It therefore has to create the items and
    // register their shortcuts itself, as nothing made by the first run is kept.
    menus.addBuilder([&] {
        auto item = menus.insertItem(WindowMenuManager::file, L"保存", [&saved] { ++saved; });
        menus.registerShortcut(item, 0x4053, shortcuts);
    });
    menus.buildMenus();
    int firstId = menus.subMenu(WindowMenuManager::file).items.at(0).id;

    language = L"en";
    menus.changeLanguage(shortcuts);
    // Fetched after the change, so the test does not rely on a node from before the rebuild.
    const MenuNode& file = menus.subMenu(WindowMenuManager::file);
    EXPECT_EQ(labelsOf(file), std::vector<std::wstring> { L"Save" });
    EXPECT_EQ(menus.bar().items.at(0).label, L"File");
    EXPECT_EQ(file.items.at(0).id, firstId) << "the rebuilt item takes the freed id";
    ASSERT_EQ(shortcuts.shortcuts().size(), 2u) << "the menu entry is registered once, the pane's stays";
    EXPECT_EQ(shortcuts.shortcuts()[0].name, L"Pane:Play");
    EXPECT_EQ(shortcuts.shortcuts()[1].menuCommandId, firstId);
    // The reused id must lead to the rebuilt item's action, which the count of 1 confirms.
    EXPECT_TRUE(menus.runCommand(firstId));
    EXPECT_EQ(saved, 1);
}

TEST(MenuBar, RebuildingAfterALanguageChangeReusesTheCommandIds)
{
    WindowMenuManager menus;
    int highest = 0;
    for (int language = 0; language < 200; ++language) {
        // Gives the previous round's ids back before new ones are taken. Each round needs 5 x 50
        // for the items and 100 for the list, 350 in all; without reuse, 200 rounds would use up
        // 70000.
        menus.deleteMenuItems();
        for (int position = 0; position < WindowMenuManager::menuCount; ++position)
            for (int i = 0; i < 50; ++i)
                highest = std::max(highest, menus.insertItem(position, L"item", [] {}).id);
        // The list has no source for its entries, yet it holds its full 100 ids, which is why the
        // count below is 350 and not 250.
        menus.addItemList(menus.subMenu(WindowMenuManager::file), 100, [](int) {}, {});
    }
    EXPECT_LT(highest, WindowMenuManager::firstCommandId + 350);
    EXPECT_EQ(Window::WindowMenuManagerProbe::commandCount(menus), 350u);
}

} // namespace
