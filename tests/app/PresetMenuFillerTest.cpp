// The preset items as a popup menu: each group's presets in its sub-menu, in the order
// the items come, and a chosen entry runs its own command.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/PresetMenuFiller.h"
#include "platform/gui/MenuLabels.h"
#include "window/PopupMenu.h"
#include "window/PopupMenuProbe.h"

namespace {

using Kind = Edit::PresetMenu::Item::Kind;

using TestSupport::labelsOf;

// Fills a menu from a flat list in which the presets of G and H are mixed with ungrouped ones,
// then checks both the labels and what the entries run.
TEST(PresetMenuFiller, GroupsHoldTheirPresetsAboveTheUngroupedOnes)
{
    std::vector<std::wstring> ran;
    // The command captures the label pointer by value, which is fine for string literals, and
    // writes to ran, which must outlive the menu's commands.
    auto command = [&ran](const wchar_t* label, const wchar_t* group) {
        return Edit::PresetMenu::Item { Kind::command, label, group, [&ran, label] { ran.push_back(label); } };
    };
    const std::vector<Edit::PresetMenu::Item> items { { Kind::submenu, L"G", {}, {} }, { Kind::submenu, L"H", {}, {} },
        command(L"A", L""), command(L"B", L"G"), command(L"C", L"H"), command(L"D", L"G"), {},
        command(L"create", L"") };
    Window::PopupMenu menu;
    App::PresetMenuFiller::fill(menu, items);
    const auto& root = Window::PopupMenuProbe::node(menu);
    EXPECT_EQ(labelsOf(root), (std::vector<std::wstring> { L"G >", L"H >", L"A", L"-", L"create" }));
    // Stops the test before the sub-menus are dereferenced below.
    ASSERT_TRUE(root.items[0].subMenu && root.items[1].subMenu);
    EXPECT_EQ(labelsOf(*root.items[0].subMenu), (std::vector<std::wstring> { L"B", L"D" }));
    EXPECT_EQ(labelsOf(*root.items[1].subMenu), (std::vector<std::wstring> { L"C" }));
    // B and D share G in list order, so index 1 is D. Running by id shows that entries inside a
    // sub-menu are reachable from the root menu.
    EXPECT_TRUE(menu.runCommand(root.items[0].subMenu->items[1].id));
    EXPECT_TRUE(menu.runCommand(root.items.back().id));
    EXPECT_EQ(ran, (std::vector<std::wstring> { L"D", L"create" }));
}

} // namespace
