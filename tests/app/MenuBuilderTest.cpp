// Popup menus from menu defines: folders made from labels where their first member goes,
// hidden defines left out, marks on the item and its first-level folder, the media rule.
#include <gtest/gtest.h>

#include "app/MenuBuilder.h"
#include "foundation/StringHelper.h"
#include "media/FontDefine.h"
#include "window/PopupMenu.h"

namespace {

using Entry = Menu::MenuBuilder::Entry;
using Platform::Gui::MenuNode;

// The tree as text: "label" per item, "label{...}" per folder, "*" before a marked one.
std::wstring shape(const MenuNode& node)
{
    std::wstring text;
    for (const auto& item : node.items) {
        if (!text.empty())
            text += L",";
        if (item.checked)
            text += L"*";
        text += item.label;
        if (item.subMenu)
            text += L"{" + shape(*item.subMenu) + L"}";
    }
    return text;
}

Entry entry(const wchar_t* text, const wchar_t* label, bool hidden = false, bool marked = false)
{
    return { text, label, hidden, marked, [] {} };
}

std::wstring build(const std::vector<Entry>& entries)
{
    Window::PopupMenu popup;
    Menu::MenuBuilder::buildEntries(popup, entries);
    return shape(popup.node());
}

TEST(MenuBuilder, LabelsBecomeFoldersWhereTheirFirstMemberGoes)
{
    struct Case {
        const char* name;
        std::vector<Entry> entries;
        const wchar_t* expected;
    } cases[] = {
        { "nested folder first", { entry(L"one", L"A\\B"), entry(L"two", L""), entry(L"three", L"A") },
            L"A{B{one},three},two" },
        { "empty level", { entry(L"one", L"A\\\\B") }, L"A{{B{one}}}" },
        { "hidden left out", { entry(L"one", L"", true), entry(L"two", L"X", true), entry(L"three", L"") }, L"three" },
        { "mark on item and first folder", { entry(L"one", L"A", false, true), entry(L"two", L"") }, L"*A{*one},two" },
        { "deeper folder stays unmarked", { entry(L"one", L"A\\B", false, true) }, L"A{B{*one}}" },
        { "nothing", {}, L"" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(build(c.entries), c.expected);
    }
}

TEST(MenuBuilder, ChoosingAnItemRunsItsAction)
{
    Window::PopupMenu popup;
    std::wstring chosen;
    Menu::MenuBuilder::buildEntries(popup,
        { { L"one", L"A", false, false, [&] { chosen = L"one"; } },
            { L"two", L"", false, false, [&] { chosen = L"two"; } } });
    const int id = popup.node().items[0].subMenu->items[0].id;
    EXPECT_TRUE(popup.runCommand(id));
    EXPECT_EQ(chosen, L"one");
}

TEST(MenuBuilder, FontsComeInTheirOrderWithTheCurrentOneMarked)
{
    Media::FontDefine a { L"Beta", nullptr, nullptr, 2, 0 };
    Media::FontDefine b { L"Alpha", nullptr, nullptr, 1, 0 };
    Media::FontDefine c { L"Gamma", nullptr, nullptr, 3, 1 };
    Window::PopupMenu popup;
    const Media::FontDefine* picked = nullptr;
    Menu::MenuBuilder::buildFontMenu(
        popup, { &a, &b, &c }, [&](const Media::FontDefine* f) { picked = f; }, L"Beta");
    EXPECT_EQ(shape(popup.node()), L"Alpha,*Beta");
    popup.runCommand(popup.node().items[0].id);
    EXPECT_EQ(picked, &b);
    // Only the exact name is marked.
    Window::PopupMenu other;
    Menu::MenuBuilder::buildFontMenu(
        other, { &a, &b }, [](const Media::FontDefine*) {}, L"beta");
    EXPECT_EQ(shape(other.node()), L"Alpha,Beta");
    // A label the font menu dialog gave a font puts it into that folder, which is marked
    // along with the current font in it.
    a.label = L"Sans";
    c.hide = 0;
    Window::PopupMenu folded;
    Menu::MenuBuilder::buildFontMenu(
        folded, { &a, &b, &c }, [](const Media::FontDefine*) {}, L"Beta");
    EXPECT_EQ(shape(folded.node()), L"Alpha,*Sans{*Beta},Gamma");
}

TEST(MenuBuilder, MediaRule)
{
    struct Case {
        uint8_t define;
        uint8_t requested;
        bool fits;
    } cases[] = {
        { 1, 0, true },
        { 2, 0, true },
        { 4, 0, true },
        { 1, 5, false },
        { 1, 1, true },
        { 1, 2, false },
        { 1, 3, true },
        { 2, 3, true },
        { 3, 1, true },
        { 3, 4, false },
        { 4, 3, false },
        { 4, 4, true },
    };
    for (const Case& c : cases)
        EXPECT_EQ(Menu::MenuBuilder::fitsMedia(c.define, c.requested), c.fits)
            << int(c.define) << " for " << int(c.requested);
}

} // namespace
