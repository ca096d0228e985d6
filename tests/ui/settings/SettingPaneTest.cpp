// The object setting pane on the offscreen platform: an object focused shows its
// blocks; a number dragged or typed, filters reordered by a drag, an effect copied and
// pasted with the block's keys, a header switch; each edit one undo step that undo and
// redo take back and forth with the project compared byte for byte.
#include "ui/settings/SettingPaneFixture.h"

#include "ui/settings/EffectItemGroupLabelControl.h"

#include "platform/gui/Application.h"
#include "support/DesktopApplication.h"
#include "ui/settings/EffectItemCheckControl.h"
#include "ui/settings/EffectItemNumberControl.h"
#include "ui/settings/SettingHeader.h"
#include "window/ShortcutTable.h"
#include "window/control/SettingHeaderGaugeControl.h"
#include "window/control/SliderInputControl.h"

namespace {

auto* const environment = testing::AddGlobalTestEnvironment(new TestSupport::DesktopApplicationEnvironment);

using Component::EffectItemNumberControl;
using Component::EffectSettingHeader;

class SettingPane : public SettingPaneTest::PaneFixture {
protected:
    // The blur's range slider, in the block after the input's, and the middle of its
    // button, where a click or a drag on it starts.
    Control::SliderInputControl& blurRange() { return *row<EffectItemNumberControl>(1, L"範囲").startSlider; }
    std::pair<int, int> onBlurRange() { return centre(blurRange().button->visibleRect); }
};

TEST_F(SettingPane, FocusedObjectShowsOneBlockPerEffectWithTheOutputInTheInputsBlock)
{
    auto object = focusFigure({ L"ぼかし", L"反転" });
    auto& pane = this->pane();
    ASSERT_EQ(pane.target, object);
    ASSERT_EQ(pane.blocks.size(), 3u);
    EXPECT_EQ(block(0).effect, object->effects[0]);
    EXPECT_EQ(block(0).outputEffect, object->effects[1]);
    EXPECT_EQ(block(0).header->title, L"図形 [標準描画]");
    EXPECT_EQ(block(1).header->title, L"ぼかし");
    // The input's block lists the output's items first.
    auto* heading = dynamic_cast<Component::EffectItemGroupLabelControl*>(block(0).rows.front().get());
    ASSERT_TRUE(heading);
    EXPECT_EQ(heading->labelItem, object->effects[1]->items.front());
    EXPECT_NO_THROW(row<EffectItemNumberControl>(1, L"範囲"));
    EXPECT_NO_THROW(row<Component::EffectItemCheckControl>(2, L"上下反転"));
    // Blocks stack under each other below the header strip.
    EXPECT_EQ(block(0).fullRect.y, pane.rectangle.y + pane.headerHeight);
    EXPECT_EQ(block(1).fullRect.y, block(0).fullRect.y + block(0).fullRect.h);
    EXPECT_EQ(pane.contentHeight, block(2).fullRect.y + block(2).fullRect.h - block(0).fullRect.y);
    EXPECT_TRUE(pane.header->buttonsEnabled);

    // The header switches of an input's block, from the right.
    using B = EffectSettingHeader::Button;
    EXPECT_EQ(SettingPaneTest::headerButtons(*block(0).header),
        (std::vector<B> { B::enable, B::lock, B::clipping, B::camera }));
    EXPECT_EQ(SettingPaneTest::headerButtons(*block(1).header), (std::vector<B> { B::enable, B::lock }));

    // Focusing nothing empties the pane.
    service->setFocusObject(nullptr);
    EXPECT_TRUE(pane.blocks.empty());
    EXPECT_FALSE(pane.header->buttonsEnabled);
}

TEST_F(SettingPane, DraggingANumberIsOneUndoStep)
{
    auto object = focusFigure({ L"ぼかし" });
    oneStep([&] {
        const auto [x, y] = onBlurRange();
        move(x, y);
        press(x, y);
        for (int dx = 10; dx <= 40; dx += 10)
            move(x + dx, y);
        release(x + 40, y);
    });
    EXPECT_GT(number(object, 2, L"範囲"), 5);
}

TEST_F(SettingPane, TypingAnExpressionIsOneUndoStep)
{
    auto object = focusFigure({ L"ぼかし" });
    oneStep([&] {
        const auto [x, y] = onBlurRange();
        click(x, y);
        ASSERT_TRUE(blurRange().edit->visible);
        type(L"2*(3+4)");
        key(13);
        EXPECT_FALSE(blurRange().edit->visible);
    });
    EXPECT_EQ(number(object, 2, L"範囲"), 14);

    // Text that is no number leaves the value; a value above the maximum stores the maximum.
    const auto [x, y] = onBlurRange();
    click(x, y);
    type(L"3+");
    EXPECT_EQ(number(object, 2, L"範囲"), 3);
    type(L"(");
    EXPECT_EQ(number(object, 2, L"範囲"), 3);
    key(13);
    click(x, y);
    type(L"5000");
    key(13);
    EXPECT_EQ(number(object, 2, L"範囲"), 1000);
}

TEST_F(SettingPane, AClickThatChangesNothingCommitsNoStep)
{
    focusFigure({ L"ぼかし" });
    auto [x, y] = onBlurRange();
    click(x, y);
    type(L"9");
    key(13);
    undo->undo(*service);
    runPosted();
    ASSERT_TRUE(undo->canRedo());
    undo->modified = 0;
    // Pressing the slider begins a change; releasing it without a move ends one that
    // recorded nothing, as does leaving the field without typing.
    std::tie(x, y) = onBlurRange();
    click(x, y);
    key(13);
    EXPECT_TRUE(undo->canRedo());
    EXPECT_EQ(undo->modified, 0);
}

TEST_F(SettingPane, DraggingAFilterAboveAnotherReordersThemInOneStep)
{
    auto object = focusFigure({ L"ぼかし", L"透明度", L"反転" });
    oneStep([&] {
        auto& header = *block(3).header;
        const int x = header.fullRect.x + header.fullRect.w / 2 - 20;
        const int y = header.fullRect.y + 4;
        move(x, y);
        press(x, y);
        // A few pixels up does nothing yet.
        move(x, y - 3);
        EXPECT_EQ(names(*object)[4], L"反転");
        const int above = block(2).fullRect.h;
        for (int dy = 10; dy <= above + 10; dy += 10)
            move(x, y - dy);
        release(x, y - above - 10);
    });
    EXPECT_EQ(names(*object), (std::vector<std::wstring> { L"図形", L"標準描画", L"ぼかし", L"反転", L"透明度" }));
    EXPECT_EQ(pane().blocks[2]->effect->name, std::wstring(L"反転"));

    // The filter right under the input's block does not move past it.
    const size_t stepsBefore = steps();
    auto& header = *block(1).header;
    const int x = header.fullRect.x + 40;
    const int y = header.fullRect.y + 4;
    move(x, y);
    press(x, y);
    for (int dy = 10; dy <= 200; dy += 10)
        move(x, y - dy);
    release(x, y - 200);
    EXPECT_EQ(names(*object)[2], L"ぼかし");
    EXPECT_EQ(steps(), stepsBefore);
}

TEST_F(SettingPane, FoldAndUnfoldKeepTheProjectAndRecordNoStep)
{
    auto object = focusFigure({ L"ぼかし" });
    auto& pane = this->pane();
    const std::string before = serialise(true);
    const int height = pane.contentHeight;
    const auto [x, y] = centre(block(1).header->foldRect());
    click(x, y);
    EXPECT_EQ(object->effects[2]->displayHide, 1);
    EXPECT_TRUE(block(1).rows.empty());
    EXPECT_LT(pane.contentHeight, height);
    EXPECT_FALSE(undo->canUndo());
    const auto [x2, y2] = centre(block(1).header->foldRect());
    click(x2, y2);
    EXPECT_EQ(pane.contentHeight, height);
    expectSame(serialise(true), before, "after unfolding");

    // Fold all, then unfold all.
    pane.foldAll();
    for (const auto& effect : object->effects)
        EXPECT_EQ(effect->displayHide, 1);
    pane.foldAll();
    expectSame(serialise(true), before, "after unfolding all");
}

TEST_F(SettingPane, CopyAndPasteWithTheBlockKeys)
{
    auto object = focusFigure({ L"ぼかし", L"透明度" });
    auto pressBlock = [this](size_t index) {
        auto& header = *block(index).header;
        const int x = header.fullRect.x + 40;
        const int y = header.fullRect.y + 4;
        move(x, y);
        press(x, y);
        return std::make_pair(x, y);
    };
    auto [x, y] = pressBlock(1);
    modifiers = 0x4000;
    key('C');
    modifiers = 0;
    release(x, y);
    ASSERT_EQ(pane().editing.clipboard.size(), 1u);
    EXPECT_FALSE(undo->canUndo());
    oneStep([&] {
        auto [px, py] = pressBlock(2);
        modifiers = 0x4000;
        key('V');
        modifiers = 0;
        release(px, py);
    });
    EXPECT_EQ(names(*object), (std::vector<std::wstring> { L"図形", L"標準描画", L"ぼかし", L"ぼかし", L"透明度" }));
    EXPECT_EQ(pane().blocks.size(), 4u);

    // The first block takes neither Delete nor the copy keys.
    std::tie(x, y) = pressBlock(0);
    key(46);
    release(x, y);
    EXPECT_EQ(object->effects.size(), 5u);
}

TEST_F(SettingPane, ABlockKeyFollowsTheShortcutItIsBoundTo)
{
    // The user moved copy from Ctrl+C to Ctrl+Q: Ctrl+Q copies and Ctrl+C does nothing.
    Window::ShortcutTable::Hooks hooks;
    hooks.heldModifiers = [this] { return modifiers; };
    System::IniFile keyCodes;
    Window::ShortcutTable shortcuts(System::toWide(folder.file("keyboard.ini")), keyCodes.getSection("KeyCode"), hooks);
    shortcuts.addShortcut(L"編集:コピー", 0x4043, [] {});
    shortcuts.shortcuts().back().code = 0x4051;
    paneHolder.reset();
    Component::SettingPane::Services services(
        *window, *service, System::Singleton<Event::EventService>::findInstance(), style);
    services.shortcuts = &shortcuts;
    paneHolder.emplace(services);
    window->updateLayout();
    focusFigure({ L"ぼかし" });
    auto pressWithCtrl = [this](int code) {
        auto& header = *block(1).header;
        const int x = header.fullRect.x + 40;
        const int y = header.fullRect.y + 4;
        move(x, y);
        press(x, y);
        modifiers = 0x4000;
        key(code);
        modifiers = 0;
        release(x, y);
    };
    pressWithCtrl('C');
    EXPECT_TRUE(pane().editing.clipboard.empty());
    pressWithCtrl('Q');
    EXPECT_EQ(pane().editing.clipboard.size(), 1u);
    paneHolder.reset();
}

TEST_F(SettingPane, EditsFromABlockRebuildTheBlocksOnlyAfterTheHandlerReturned)
{
    auto object = focusFigure({ L"ぼかし", L"透明度" });
    auto& pane = this->pane();
    // The clipping switch of the first block: the block and its header must outlive the
    // click's handler, so the new blocks come from the loop.
    oneStep([&] {
        auto* first = pane.blocks.front().get();
        const auto& buttons = SettingPaneTest::headerButtons(*first->header);
        const size_t index = size_t(
            std::find(buttons.begin(), buttons.end(), EffectSettingHeader::Button::clipping) - buttons.begin());
        const auto [x, y] = centre(first->header->buttonRect(index));
        click(x, y);
        EXPECT_TRUE(Component::SettingComponentProbe::isRebuildPending(pane));
        EXPECT_EQ(pane.blocks.front().get(), first);
    });
    EXPECT_EQ(object->clipping, 1);
    EXPECT_EQ(object->camera, 0);

    // Delete pressed on a block removes its effect; the block goes only from the loop.
    oneStep([&] {
        auto* last = pane.blocks.back().get();
        const int x = last->header->fullRect.x + 40;
        const int y = last->header->fullRect.y + 4;
        move(x, y);
        press(x, y);
        key(46);
        release(x, y);
        EXPECT_EQ(pane.blocks.back().get(), last);
    });
    EXPECT_EQ(names(*object), (std::vector<std::wstring> { L"図形", L"標準描画", L"ぼかし" }));
    EXPECT_EQ(pane.blocks.size(), 2u);
}

TEST_F(SettingPane, TheEnableSwitchRefreshesInPlace)
{
    auto object = focusFigure({ L"ぼかし" });
    auto& pane = this->pane();
    auto* blur = pane.blocks[1].get();
    oneStep([&] {
        const auto [x, y] = centre(blur->header->buttonRect(0));
        click(x, y);
        EXPECT_FALSE(Component::SettingComponentProbe::isRebuildPending(pane));
    });
    EXPECT_EQ(object->effects[2]->disable, 1);
    // Switching it on again keeps the blocks: only the values are refreshed.
    blur = pane.blocks[1].get();
    const auto [x, y] = centre(blur->header->buttonRect(0));
    click(x, y);
    runPosted();
    EXPECT_EQ(object->effects[2]->disable, 0);
    EXPECT_EQ(pane.blocks[1].get(), blur);
}

TEST_F(SettingPane, TheHeaderWheelStepsTheFrameWithinTheObject)
{
    auto object = focusFigure({});
    service->setCurrentFrame(0);
    const auto [x, y] = centre(pane().header->gauge->visibleRect);
    Platform::Gui::InputRecord wheel;
    wheel.kind = Platform::Gui::InputRecord::Kind::wheel;
    wheel.x = x;
    wheel.y = y;
    wheel.delta = 120;
    move(x, y);
    send(wheel);
    EXPECT_EQ(scene().cursorFrame, 0);
    wheel.delta = -120;
    send(wheel);
    EXPECT_EQ(scene().cursorFrame, 1);
    EXPECT_EQ(pane().header->frame, 1);
}

} // namespace
