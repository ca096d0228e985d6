// What the rows and headers of the pane offer besides editing: the file row's
// information tooltip asked of the effect, the icon on a number row's name and what it
// opens, and the header's switch button with the input/output lists of an input's block.
#include "ui/settings/SettingPaneFixture.h"

#include "builtin/common/EffectNotice.h"
#include "effect/item/EffectItemFile.h"
#include "effect/item/EffectItemNumber.h"
#include "effect/movement/MovementList.h"
#include "platform/gui/MenuNode.h"
#include "ui/settings/EffectItemNumberControl.h"
#include "ui/settings/EffectSettingHeader.h"
#include "window/PopupMenu.h"
#include "window/PopupMenuProbe.h"

namespace {

using Component::EffectItemNumberControl;
using Component::EffectSettingHeader;

// Returns null when no built-in movement has the name, so callers assert on it before use. The
// caller does not own the result.
const Effect::MovementBase* movementNamed(const wchar_t* name)
{
    for (const auto& movement : Effect::MovementList::builtins())
        if (std::wstring(movement->name) == name)
            return movement.get();
    return nullptr;
}

class RowHint : public SettingPaneTest::PaneFixture {
protected:
    void SetUp() override
    {
        PaneFixture::SetUp();
        // Tooltips go into a vector instead of onto the screen, which lets a test count them and
        // read their text.
        Effect::EffectNotice::setToolTipShower([this](const std::wstring& text) { shown.push_back(text); });
    }
    void TearDown() override
    {
        // The installed function captures this fixture and is set through a static call, so it
        // would outlive the test. It is removed while the fixture still exists; otherwise a later
        // tooltip would write to a destroyed vector.
        Effect::EffectNotice::setToolTipShower({});
        PaneFixture::TearDown();
    }
    // The rows of the first block that rest with an action: the file row only.
    std::vector<std::wstring> hintedRows()
    {
        std::vector<std::wstring> names;
        for (const auto& row : block(0).rows)
            if (row->hoverAction)
                names.emplace_back(row->getEffectItem() ? row->getEffectItem()->name : L"?");
        return names;
    }
    // Returns the first file item of the object's first effect, which is its input. It throws when
    // there is none, so a wrong test object fails at once and callers need no null check.
    Effect::EffectItemFile& fileItem(Edit::Object& object)
    {
        for (auto* item : object.effects[0]->items)
            if (auto* file = dynamic_cast<Effect::EffectItemFile*>(item))
                return *file;
        throw std::runtime_error("no file item");
    }
    std::vector<std::wstring> shown;
};

TEST_F(RowHint, TheFileRowOfAFileInputAsksItsEffectForTheInformationTooltip)
{
    // (The fixture's movie input is a stand-in class of its own.)
    for (const wchar_t* input : { L"画像ファイル", L"音声ファイル" }) {
        SCOPED_TRACE(System::toNarrow(input));
        // The vector is shared by both passes, so it is emptied for the counts below to concern
        // the current input alone.
        shown.clear();
        auto object = add(0, 0, 99, input);
        service->setFocusObject(object);
        runPosted();
        const auto names = hintedRows();
        ASSERT_EQ(names.size(), 1u);
        auto& file = fileItem(*object);
        EXPECT_EQ(names.front(), file.name);
        // Without a file there is nothing to tell.
        block(0).findItemControl(&file)->procHover();
        EXPECT_TRUE(shown.empty());
        // The path is set directly on the item, with no new focus or rebuild. The same row must
        // pick it up, so the hover has to read the path at the time it runs.
        file.path = L"/nowhere/clip.file";
        block(0).findItemControl(&file)->procHover();
        ASSERT_EQ(shown.size(), 1u);
        EXPECT_NE(shown.front().find(L"/nowhere/clip.file"), std::wstring::npos);
        // Dropping the focus and running the posted work clears the pane's link to this object
        // before the next pass adds its own.
        service->setFocusObject(nullptr);
        runPosted();
    }
}

TEST_F(RowHint, RowsOfOtherEffectsRestWithoutAction)
{
    // Block 0 is the figure input and block 1 the blur filter. Neither has a file row, so both
    // must be free of hover actions.
    focusFigure({ L"ぼかし" });
    runPosted();
    EXPECT_TRUE(hintedRows().empty());
    for (const auto& row : block(1).rows)
        EXPECT_FALSE(row->hoverAction);
}

TEST_F(RowHint, TheNameIconFollowsTheMovementAndOpensTheTimeControlPane)
{
    // The tooltip is the movement's name, and the movement with the settings icon also has a value
    // after it. The three cases run in order on the same item, each replacing the movement of the
    // one before.
    struct Case {
        const wchar_t* movement;
        EffectItemNumberControl::NameIcon icon;
        std::wstring toolTip;
    };
    const std::vector<Case> cases {
        { L"移動無し", EffectItemNumberControl::NameIcon::none, L"移動無し" },
        { L"直線移動(時間制御)", EffectItemNumberControl::NameIcon::timeControl, L"直線移動(時間制御)" },
        { L"ランダム移動", EffectItemNumberControl::NameIcon::settings, L"ランダム移動 : 15" },
    };
    std::vector<std::wstring> opened;
    pane().showTimeControl = [&](const std::shared_ptr<Edit::Object>& object, Effect::EffectItemNumber& item) {
        // Name and layer together identify the item and its object: the expected text ends in @0
        // because the object sits on layer 0.
        opened.push_back(item.name + L"@" + std::to_wstring(object->layer));
    };
    std::vector<std::wstring> chosen;
    pane().timeControlChosen = [&](const std::shared_ptr<Edit::Object>&, Effect::EffectItemNumber& item) {
        chosen.push_back(item.movement->name);
    };
    auto object = focusFigure({ L"ぼかし" });
    object->insertSection(50, nullptr);
    runPosted();
    for (const auto& c : cases) {
        SCOPED_TRACE(System::toNarrow(c.movement));
        const auto* movement = movementNamed(c.movement);
        ASSERT_NE(movement, nullptr);
        row<EffectItemNumberControl>(1, L"範囲").updateMovement(movement);
        runPosted();
        // The posted rebuild can replace the rows, so the row is fetched anew in each pass. The
        // explicit this is needed because the local variable hides the method of the same name.
        auto& row = this->row<EffectItemNumberControl>(1, L"範囲");
        EXPECT_EQ(row.nameIcon(), c.icon);
        EXPECT_EQ(row.nameToolTip(), c.toolTip);
        if (c.icon != EffectItemNumberControl::NameIcon::timeControl)
            continue;
        // A press on the icon (not the name) opens the time-control pane on the item.
        const Window::MouseRect icon = row.nameIconRect();
        // Opening the time-control pane is not an edit, so the number of undo steps must be the
        // same after the click.
        const size_t stepsBefore = steps();
        // The icon's rectangle is relative to the row, so the row's own position is added. The
        // click goes to the middle of the icon, clear of the edges it shares with the name.
        click(row.fullRect.x + icon.x + icon.w / 2, row.fullRect.y + icon.y + icon.h / 2);
        runPosted();
        EXPECT_EQ(opened, std::vector<std::wstring> { L"範囲@0" });
        EXPECT_EQ(steps(), stepsBefore);
    }
    // Only the choice of a time-control movement is told to the time-control pane.
    EXPECT_EQ(chosen, std::vector<std::wstring> { L"直線移動(時間制御)" });
}

class SwitchButton : public SettingPaneTest::PaneFixture {
protected:
    void SetUp() override
    {
        PaneFixture::SetUp();
        // Builds one menu function per kind. Each call notes the kind and the effect it was given,
        // with a dash for a null effect, and then adds a single item named after the kind. The
        // inner function copies the kind, since the outer parameter is gone by the time a menu is
        // filled.
        auto filler = [this](const wchar_t* kind) {
            return [this, kind](Window::BaseMenu& menu, const std::shared_ptr<Edit::Object>&,
                       const std::shared_ptr<Effect::EffectBase>& effect) {
                asked.push_back(std::wstring(kind) + L":" + (effect ? effect->name : L"-"));
                menu.insertItem(kind, [] {});
            };
        };
        pane().switchMenu = filler(L"switch");
        pane().inputMenu = filler(L"input");
        pane().outputMenu = filler(L"output");
    }
    std::vector<std::wstring> asked;
};

TEST_F(SwitchButton, FiltersAndInputsGetOneWithTheirOwnHint)
{
    focusFigure({ L"ぼかし" });
    runPosted();
    using Button = EffectSettingHeader::Button;
    // The button lists are compared as vectors, so their order counts as well as their content.
    // The filter's header has the first three buttons of the input's header but neither clipping
    // nor camera, and its hint speaks of filters instead of objects.
    const struct {
        size_t block;
        std::vector<Button> buttons;
        const wchar_t* hint;
    } cases[] = {
        { 0, { Button::enable, Button::lock, Button::switchEffect, Button::clipping, Button::camera },
            L"オブジェクトの切替\n同じラベルのオブジェクトに切り替えます" },
        { 1, { Button::enable, Button::lock, Button::switchEffect },
            L"フィルタ効果を切替\n同じラベルのフィルタに切り替えます" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.block);
        auto& header = *block(c.block).header;
        EXPECT_EQ(SettingPaneTest::headerButtons(header), c.buttons);
        EXPECT_EQ(header.toolTip(Button::switchEffect), c.hint);
    }
}

TEST_F(SwitchButton, OnlyAnInputsBlockMenuOffersTheInputAndOutputLists)
{
    focusFigure({ L"ぼかし" });
    runPosted();
    // Only the top level of the menu is read. A label that moved into a submenu would no longer be
    // found here.
    auto labels = [](Window::PopupMenu& menu) {
        std::vector<std::wstring> list;
        for (const auto& item : Window::PopupMenuProbe::node(menu).items)
            list.push_back(item.label);
        return list;
    };
    auto has = [](const std::vector<std::wstring>& list, const wchar_t* label) {
        return std::find(list.begin(), list.end(), label) != list.end();
    };
    Window::PopupMenu first;
    block(0).fillBlockMenu(first);
    const auto firstLabels = labels(first);
    EXPECT_TRUE(has(firstLabels, L"オブジェクトの入力切替"));
    EXPECT_TRUE(has(firstLabels, L"オブジェクトの出力切替"));
    // Both lists are asked for with a null effect, input first. There is no switch entry, so
    // filling the block menu must not call the switch menu's function.
    EXPECT_EQ(asked, (std::vector<std::wstring> { L"input:-", L"output:-" }));

    Window::PopupMenu filter;
    block(1).fillBlockMenu(filter);
    const auto filterLabels = labels(filter);
    EXPECT_FALSE(has(filterLabels, L"オブジェクトの入力切替"));
    EXPECT_FALSE(has(filterLabels, L"オブジェクトの出力切替"));
}

TEST_F(SwitchButton, NoSwitchButtonWithoutTheMenuBuilder)
{
    // The function is cleared before the object gets the focus, so the blocks are built without
    // it. Neither the input's header nor the filter's may then show the button.
    pane().switchMenu = {};
    focusFigure({ L"ぼかし" });
    runPosted();
    for (size_t i = 0; i < 2; ++i) {
        const auto& buttons = SettingPaneTest::headerButtons(*block(i).header);
        EXPECT_EQ(std::count(buttons.begin(), buttons.end(), EffectSettingHeader::Button::switchEffect), 0);
    }
}

} // namespace
