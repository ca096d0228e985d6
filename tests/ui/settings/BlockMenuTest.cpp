// The menus of the object setting pane as a user meets them: which entries of a block's
// menu are offered, the edits they run (each one undo step), the pane's own menu, the
// option items, and files dropped on a block without a file row.
#include "ui/settings/SettingPaneFixture.h"

#include "platform/gui/MenuNode.h"
#include "window/PopupMenu.h"
#include "window/PopupMenuProbe.h"

namespace {

// Fills the pane's popup menus without showing them, looks entries up by their label and runs them
// as a choice by the user would. Each test first focuses a figure with some filters, which gives
// the pane its blocks: block 0 covers the figure and its drawing, and each filter after them has a
// block of its own. An entry's effect is then checked on the object, the pane's options, the
// serialised project or the undo service.
class BlockMenu : public SettingPaneTest::PaneFixture {
protected:
    static Platform::Gui::MenuItem& entry(Window::PopupMenu& menu, const std::wstring& label)
    {
        // A missing label throws with its name, so callers can use the reference without a check
        // and the test fails with a readable message.
        auto* item = findEntry(Window::PopupMenuProbe::node(menu), label);
        if (!item)
            throw std::runtime_error("no menu entry " + System::toNarrow(label));
        return *item;
    }
    // Runs an entry as choosing it does, then what it left to the loop.
    void choose(Window::PopupMenu& menu, const std::wstring& label)
    {
        // The base class is named because this method hides its choose; an unqualified call would
        // recurse.
        PaneFixture::choose(menu, label);
        runPosted();
    }
};

TEST_F(BlockMenu, EntriesFollowTheBlockAndTheClipboard)
{
    focusFigure({ L"ぼかし" });
    Window::PopupMenu first;
    block(0).fillBlockMenu(first);
    // Block 0 is the object's input and cannot be removed, cut or copied as a filter can. Paste is
    // greyed here too, as nothing has been copied yet.
    for (const wchar_t* label :
        { L"フィルタ効果を削除", L"切り取り", L"コピー", L"貼り付け", L"以降を切り取り", L"以降をコピー" })
        EXPECT_FALSE(entry(first, label).enabled) << System::toNarrow(label);
    for (const wchar_t* label : { L"設定を初期化", L"エイリアスを作成", L"全ての項目を折りたたみ/展開" })
        EXPECT_TRUE(entry(first, label).enabled) << System::toNarrow(label);
    EXPECT_NE(findEntry(Window::PopupMenuProbe::node(first), L"現在の設定を初期値にする"), nullptr);
    EXPECT_NE(findEntry(Window::PopupMenuProbe::node(first), L"区間表示しない"), nullptr);

    Window::PopupMenu filter;
    block(1).fillBlockMenu(filter);
    for (const wchar_t* label : { L"フィルタ効果を削除", L"切り取り", L"コピー", L"以降を切り取り", L"以降をコピー" })
        EXPECT_TRUE(entry(filter, label).enabled) << System::toNarrow(label);
    EXPECT_FALSE(entry(filter, L"貼り付け").enabled);
    choose(filter, L"コピー");
    // The enabled flags are set when a menu is filled, so a fresh menu is needed to see that the
    // copy has made paste available.
    Window::PopupMenu again;
    block(1).fillBlockMenu(again);
    EXPECT_TRUE(entry(again, L"貼り付け").enabled);
}

TEST_F(BlockMenu, EditsFromTheMenusAreOneStepEach)
{
    auto object = focusFigure({ L"ぼかし", L"透明度" });
    // Moves a blur value off its default; otherwise the reset in the first case would change
    // nothing and the comparison of before and after would fail.
    object->effects[2]->items[0]->to<Effect::EffectItemNumber>().setValue(50, 0);
    struct Case {
        const char* name;
        size_t block;
        const wchar_t* label;
        std::vector<std::wstring> effects;
    };
    // The cases run in turn on one object, so each starts from what the last one left. Block n
    // holds effect n + 1: removing block 2 takes effect 3, the transparency, and the cut from
    // block 1 then finds only the blur.
    const Case cases[] = {
        { "reset to the defaults", 1, L"設定を初期化", { L"図形", L"標準描画", L"ぼかし", L"透明度" } },
        { "remove", 2, L"フィルタ効果を削除", { L"図形", L"標準描画", L"ぼかし" } },
        { "cut from here on", 1, L"以降を切り取り", { L"図形", L"標準描画" } },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string before = serialise(true);
        Window::PopupMenu menu;
        block(c.block).fillBlockMenu(menu);
        choose(menu, c.label);
        EXPECT_EQ(names(*object), c.effects);
        const std::string after = serialise(true);
        ASSERT_NE(after, before);
        // The edit has to be in force again afterwards, since the next case and the final paste
        // build on it.
        expectUndoRedo(before, after);
    }
    // What was cut (the blur, all that was left below the input) goes back in through
    // the pane's own menu, at the end.
    Window::PopupMenu paneMenu;
    pane().fillPaneMenu(paneMenu);
    ASSERT_TRUE(entry(paneMenu, L"貼り付け").enabled);
    choose(paneMenu, L"貼り付け");
    EXPECT_EQ(names(*object), (std::vector<std::wstring> { L"図形", L"標準描画", L"ぼかし" }));
    // Three effects make two blocks, because the figure and its drawing share the first.
    EXPECT_EQ(pane().blocks.size(), 2u);
}

TEST_F(BlockMenu, OptionItemsShowAndSetTheOptions)
{
    focusFigure({ L"ぼかし" });
    auto& pane = this->pane();
    Window::PopupMenu menu;
    pane.fillOptionMenu(menu);
    EXPECT_TRUE(entry(menu, L"区間表示する").checked);
    EXPECT_FALSE(entry(menu, L"区間表示しない").checked);
    EXPECT_TRUE(entry(menu, L"スライダーの増減ボタンを表示").checked);
    EXPECT_FALSE(entry(menu, L"スライダーをクリックした位置に移動").checked);
    EXPECT_NE(findEntry(Window::PopupMenuProbe::node(menu), L"ウィンドウを閉じる"), nullptr)
        << "the window items follow the options";
    EXPECT_FALSE(entry(menu, L"スライダーの移動量の設定").enabled) << "greyed without its dialog";
    choose(menu, L"区間表示しない");
    EXPECT_EQ(pane.sectionViewMode, 0);
    choose(menu, L"スライダーの増減ボタンを表示");
    // The field is the inverse of the entry: a checked entry means the buttons are shown, so
    // choosing it to clear the check stores 1.
    EXPECT_EQ(pane.sliderButtonHidden, 1);
    EXPECT_FALSE(undo->canUndo()) << "options are not edits of the project";
}

TEST_F(BlockMenu, TheSliderSettingDialogStoresWhatItWasGivenOnOk)
{
    focusFigure({ L"ぼかし" });
    auto& pane = this->pane();
    std::pair<int, int> shown;
    bool ok = false;
    pane.sliderSettingDialog = [&](int& mode, int& ratio) {
        shown = { mode, ratio };
        mode = 2;
        ratio = 250;
        return ok;
    };
    Window::PopupMenu menu;
    pane.fillOptionMenu(menu);
    ASSERT_TRUE(entry(menu, L"スライダーの移動量の設定").enabled);
    choose(menu, L"スライダーの移動量の設定");
    // The dialog is opened with the pane's present mode and ratio.
    EXPECT_EQ(shown, std::make_pair(1, 100));
    EXPECT_EQ(pane.sliderMoveMode, 1) << "Cancel changes nothing";
    ok = true;
    choose(menu, L"スライダーの移動量の設定");
    EXPECT_EQ(pane.sliderMoveMode, 2);
    EXPECT_EQ(pane.sliderMoveRatio, 250);
}

TEST_F(BlockMenu, AFileDroppedOnABlockWithoutAFileRowIsRefused)
{
    focusFigure({ L"ぼかし" });
    const auto& target = block(1).header->fullRect;
    Platform::Gui::InputRecord drop;
    drop.kind = Platform::Gui::InputRecord::Kind::drop;
    // The point lies inside the block's header, 40 pixels from its left edge and 4 from its top.
    drop.x = target.x + 40;
    drop.y = target.y + 4;
    drop.files = { L"/tmp/picture.png" };
    send(drop);
    EXPECT_FALSE(drop.accepted);
    EXPECT_FALSE(undo->canUndo());
}

} // namespace
