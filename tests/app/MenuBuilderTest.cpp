// Popup menus from menu defines: folders made from labels where their first member goes,
// hidden defines left out, marks on the item and its first-level folder, the media rule.
#include <gtest/gtest.h>

#include "app/MenuBuilder.h"
#include "builtin/common/BuiltinEffects.h"
#include "catalogue/EffectService.h"
#include "edit/EditService.h"
#include "edit/Scene.h"
#include "edit/UndoService.h"
#include "effect/core/EffectBase.h"
#include "effect/define/EffectDefine.h"
#include "foundation/StringHelper.h"
#include "media/FontDefine.h"
#include "window/PopupMenu.h"
#include "window/PopupMenuProbe.h"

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
    return shape(Window::PopupMenuProbe::node(popup));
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
    const int id = Window::PopupMenuProbe::node(popup).items[0].subMenu->items[0].id;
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
    EXPECT_EQ(shape(Window::PopupMenuProbe::node(popup)), L"Alpha,*Beta");
    popup.runCommand(Window::PopupMenuProbe::node(popup).items[0].id);
    EXPECT_EQ(picked, &b);
    // Only the exact name is marked.
    Window::PopupMenu other;
    Menu::MenuBuilder::buildFontMenu(
        other, { &a, &b }, [](const Media::FontDefine*) {}, L"beta");
    EXPECT_EQ(shape(Window::PopupMenuProbe::node(other)), L"Alpha,Beta");
    // A label the font menu dialog gave a font puts it into that folder, which is marked
    // along with the current font in it.
    a.label = L"Sans";
    c.hide = 0;
    Window::PopupMenu folded;
    Menu::MenuBuilder::buildFontMenu(
        folded, { &a, &b, &c }, [](const Media::FontDefine*) {}, L"Beta");
    EXPECT_EQ(shape(Window::PopupMenuProbe::node(folded)), L"Alpha,*Sans{*Beta},Gamma");
}

} // namespace

namespace {

// The switch menus of a block over the built-in effects: flat radio items of the block's
// kind sharing the effect's label, its own define ticked, hidden defines left out.
TEST(MenuBuilder, SwitchMenusOfferTheEffectsOfTheSameLabelAndKind)
{
    Effect::EffectService registry({}, Effect::BuiltinEffects::classes());
    Undo::UndoService undo(nullptr);
    Edit::EditService edit(nullptr, &undo, nullptr);
    const Menu::MenuBuilder::EditTarget target { registry, edit };
    auto object = edit.currentScene()->addObject(0, 0, 29);
    const struct {
        const wchar_t* effect;
        uint8_t type;
        void (*build)(Window::BaseMenu&, const Menu::MenuBuilder::EditTarget&, const std::shared_ptr<Edit::Object>&,
            const std::shared_ptr<Effect::EffectBase>&);
    } cases[] = {
        { L"画像ファイル", Effect::EffectBase::typeInput, &Menu::MenuBuilder::buildInputSwitchMenu },
        { L"ぼかし", Effect::EffectBase::typeFilter, &Menu::MenuBuilder::buildFilterSwitchMenu },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(System::toNarrow(c.effect));
        std::shared_ptr<Effect::EffectBase> effect = registry.createEffect(c.effect);
        ASSERT_TRUE(effect);
        Effect::EffectDefine* own = registry.findEffect(c.effect);
        // The family: every define of the kind with the same label that fits the media.
        std::vector<std::wstring> family;
        for (Effect::EffectMenuDefine* define : registry.getEffectList(c.type, effect->mediaType, 0))
            if (define->label.get() == own->label.get() && define->hide == 0)
                family.push_back(define->getDisplayName());
        ASSERT_GE(family.size(), 2u) << "a family to switch within";

        auto listed = [&] {
            Window::PopupMenu popup;
            c.build(popup, target, object, effect);
            std::vector<std::wstring> items;
            for (const auto& item : Window::PopupMenuProbe::node(popup).items) {
                EXPECT_TRUE(item.radio);
                EXPECT_EQ(item.checked, item.label == own->getDisplayName()) << System::toNarrow(item.label);
                items.push_back(item.label);
            }
            return items;
        };
        EXPECT_EQ(listed(), family);
        // A define hidden by the menu dialog is not offered; a label of its own leaves the
        // effect alone in its family.
        Effect::EffectMenuDefine* other = nullptr;
        for (Effect::EffectMenuDefine* define : registry.getEffectList(c.type, effect->mediaType, 0))
            if (define != own && define->getDisplayName() == family.back())
                other = define;
        ASSERT_NE(other, nullptr);
        other->hide = 1;
        family.pop_back();
        EXPECT_EQ(listed(), family);
        other->hide = 0;
        const std::wstring label = own->label.get();
        own->label = L"Own family";
        EXPECT_EQ(listed(), std::vector<std::wstring> { own->getDisplayName() });
        own->label = label;
    }
}

} // namespace
