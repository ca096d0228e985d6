// What the object setting pane shows as the project and its options change: sections
// and the two sliders of a moving number, the pane emptied when its object goes, the
// sub-group labels, the header switches that act on two flags, and scrolling.
#include "ui/settings/SettingPaneFixture.h"

#include <filesystem>
#include <fstream>

#include "edit/EditCommand.h"
#include "effect/item/EffectItemGroupLabel.h"
#include "effect/movement/MovementList.h"
#include "foundation/FileName.h"
#include "foundation/TranslateService.h"
#include "ui/settings/EffectItemGroupLabelControl.h"
#include "ui/settings/EffectItemNumberControl.h"
#include "ui/settings/SettingGeometry.h"
#include "ui/settings/SettingHeader.h"
#include "window/PopupMenu.h"
#include "window/PopupMenuProbe.h"
#include "window/ToolTips.h"
#include "window/control/SettingHeaderGaugeControl.h"
#include "window/control/SliderInputControl.h"

namespace {

using Component::EffectItemNumberControl;
using Component::EffectSettingHeader;

// Builds on the pane fixture with two helpers: one focuses an object whose number has a value at
// each section point, the other clicks a header switch of the first block and lets the loop finish
// the work.
class SettingPaneView : public SettingPaneTest::PaneFixture {
protected:
    // A figure from 0 to 99 split at 40 and 70, whose transparency filter moves straight
    // through the values 10, 20, 30, 40.
    std::shared_ptr<Edit::Object> movingFigure()
    {
        auto object = add(0, 0, 99);
        addFilters(*object, { L"透明度" });
        // Splitting at 40 and 70 gives three sections, 0..39, 40..69 and 70..99, which meet or end
        // at four points.
        object->insertSection(40, nullptr);
        object->insertSection(70, nullptr);
        // Effects 0 and 1 are the figure and its output, so the first added filter is effect 2.
        auto& number = object->effects[2]->items[0]->to<Effect::EffectItemNumber>();
        for (const auto& movement : Effect::MovementList::builtins())
            if (std::wstring(movement->name) == L"直線移動")
                number.movement = movement.get();
        // One value per point: the indices 0 to 3 written next need this size, and 10 * (i + 1)
        // stores 10, 20, 30 and 40.
        number.resizeValues(4);
        for (int i = 0; i < 4; ++i)
            number.setValue(10.0 * (i + 1), i);
        // Focused last, so the pane builds its rows from the finished object.
        service->setFocusObject(object);
        return object;
    }
    // Needs a focused object, as it takes the first block. A failed ASSERT in here leaves this
    // helper but not the test that called it.
    void pressSwitch(EffectSettingHeader::Button which)
    {
        auto& header = *pane().blocks.front()->header;
        const auto& buttons = SettingPaneTest::headerButtons(header);
        // The list runs from the right edge, as buttonRect's columns do, so a position in it is
        // also the column to click: clipping in an input's block is 2.
        const auto at = std::find(buttons.begin(), buttons.end(), which);
        ASSERT_NE(at, buttons.end());
        const auto [x, y] = centre(header.buttonRect(size_t(at - buttons.begin())));
        click(x, y);
        // The click may leave a rebuild to the loop. Once that has run, the header reference above
        // may be stale, so the block is looked up again on every call.
        runPosted();
    }
};

TEST_F(SettingPaneView, TwoSlidersFollowTheSectionOfTheCurrentFrame)
{
    movingFigure();
    auto& pane = this->pane();
    service->setCurrentFrame(0);
    // Block 1 is the filter's, since the output shares block 0 with the input. This reference is
    // read again after the frame change below, which therefore has to refresh the row without
    // replacing it.
    auto& row = this->row<EffectItemNumberControl>(1, L"透明度");
    ASSERT_TRUE(row.showsTwo());
    EXPECT_EQ(row.startSlider->getValue(), 10);
    EXPECT_EQ(row.endSlider->getValue(), 20);
    // Half of what three margins and the header column leave, less one: a row 300 wide with margin
    // 4 and header 90 gives (300 - 12 - 90) / 2 - 1 = 98.
    const int expected = Component::SettingGeometry::sliderWidth(row.fullRect.w, pane.marginWidth, pane.headerWidth);
    EXPECT_EQ(row.startSlider->fullRect.w, expected);
    EXPECT_EQ(row.endSlider->fullRect.w, expected);

    // Frame 50 lies in the section 40..69, so the sliders move on to points 1 and 2, which hold 20
    // and 30.
    service->setCurrentFrame(50);
    EXPECT_EQ(pane.sectionIndex, 1);
    EXPECT_EQ(row.startSlider->getValue(), 20);
    EXPECT_EQ(row.endSlider->getValue(), 30);
    EXPECT_EQ(pane.header->frame, 50);

    // Mode 1 with four values: one slider on the nearest point (frame 60 is past the
    // middle of the section 40..69, so point 2).
    pane.setOption(pane.sectionViewMode, 1);
    // The option changes the rows from the loop, so the posted work runs first and the row is then
    // looked up again instead of reusing the earlier reference.
    runPosted();
    service->setCurrentFrame(60);
    auto& single = this->row<EffectItemNumberControl>(1, L"透明度");
    EXPECT_FALSE(single.showsTwo());
    EXPECT_FALSE(single.endSlider->visible);
    // Point 2 holds 10 * (2 + 1) = 30.
    EXPECT_EQ(single.startSlider->getValue(), 30);
}

TEST_F(SettingPaneView, DraggingTheEndSliderChangesTheNextPointOfEverySelectedObject)
{
    auto first = movingFigure();
    auto second = add(1, 0, 99);
    {
        // The braces end this update section before the project is serialised, so the single undo
        // at the end has the drag alone to take back.
        Edit::UpdateSection section(*service);
        Edit::EffectManager(*second).setEffectByName(L"透明度");
        second->copyContentFrom(*first);
    }
    select({ first, second });
    const std::string before = serialise(true);
    // The frame is in the first section, where the end slider stands for point 1, with the value
    // 20.
    auto& slider = *row<EffectItemNumberControl>(1, L"透明度").endSlider;
    const auto [x, y] = centre(slider.button->visibleRect);
    move(x, y);
    press(x, y);
    move(x + 30, y);
    release(x + 30, y);
    runPosted();
    // The last argument is the point. The drag's exact result depends on the slider's scale, so
    // the test asks that it rose above 20 and that both objects got the same value.
    const double moved = number(first, 2, L"透明度", 1);
    EXPECT_GT(moved, 20);
    EXPECT_EQ(number(second, 2, L"透明度", 1), moved);
    // The start point must stay as it was: the end slider writes to its own point alone.
    EXPECT_EQ(number(first, 2, L"透明度", 0), 10);
    // One undo has to restore both objects, so the change to the whole selection must be a single
    // step.
    undo->undo(*service);
    runPosted();
    expectSame(serialise(true), before, "after undo");
}

TEST_F(SettingPaneView, TheShownObjectDeletedEmptiesThePane)
{
    auto object = add(0, 0, 99);
    service->setFocusObject(object);
    // Without blocks to begin with, finding none after the deletion would prove nothing.
    ASSERT_FALSE(pane().blocks.empty());
    Edit::EditCommand(*service).deleteObject();
    runPosted();
    EXPECT_EQ(pane().target, nullptr);
    EXPECT_TRUE(pane().blocks.empty());
}

TEST_F(SettingPaneView, SubGroupLabelsComeAndGoWithTheirOption)
{
    add(0, 0, 99);
    service->setFocusObject(scene().getLayerSlot(0).findObjectAtFrame(0));
    // Counts afresh from the current blocks at each call, because a rebuild replaces the rows.
    auto labels = [this] {
        int count = 0;
        for (const auto& block : pane().blocks)
            for (const auto& row : block->rows)
                if (dynamic_cast<const Component::EffectItemGroupLabelControl*>(row.get()))
                    ++count;
        return count;
    };
    const int shown = labels();
    // With no labels at the start, the checks for hidden and shown would both compare 0 with 0.
    ASSERT_GT(shown, 0);
    // The option chosen in a block's own menu: that block, whose handler runs the
    // command, stays until the handler has returned; the rows change from the loop.
    auto chooseInBlockMenu = [this](const std::wstring& label) {
        // This raw pointer is good until runPosted below; the rebuild may then destroy the block,
        // so nothing reads it after that.
        Component::EffectSetting* block = pane().blocks.front().get();
        Window::PopupMenu menu;
        block->fillBlockMenu(menu);
        // Searches depth first and returns 0 when no entry has the label. It is a std::function
        // because the lambda has to call itself for sub-menus.
        std::function<int(const Platform::Gui::MenuNode&)> find = [&](const Platform::Gui::MenuNode& node) {
            for (const auto& item : node.items) {
                if (item.label == label)
                    return item.id;
                if (item.subMenu)
                    if (const int id = find(*item.subMenu))
                        return id;
            }
            return 0;
        };
        const int id = find(Window::PopupMenuProbe::node(menu));
        ASSERT_NE(id, 0);
        ASSERT_TRUE(menu.runCommand(id));
        EXPECT_TRUE(Component::SettingComponentProbe::isRebuildPending(pane()));
        EXPECT_EQ(pane().blocks.front().get(), block);
        EXPECT_FALSE(block->rows.empty());
        runPosted();
        EXPECT_FALSE(Component::SettingComponentProbe::isRebuildPending(pane()));
    };
    // The same entry toggles the option: the first choice hides the labels, the second brings back
    // as many as before.
    chooseInBlockMenu(L"サブグループ項目を表示");
    EXPECT_EQ(pane().visibleSubGroupLabel, 0);
    EXPECT_EQ(labels(), 0);
    chooseInBlockMenu(L"サブグループ項目を表示");
    EXPECT_EQ(labels(), shown);
}

TEST_F(SettingPaneView, HeaderSwitchesThatActOnTwoFlagsAreOneStep)
{
    auto object = add(0, 0, 99);
    service->setFocusObject(object);
    // The figure starts as a camera target, which gives the clipping switch a second flag to
    // clear.
    ASSERT_EQ(object->camera, 1);
    // Clipping turns the camera target off, in the same step.
    const std::string before = serialise(true);
    pressSwitch(EffectSettingHeader::Button::clipping);
    EXPECT_EQ(object->clipping, 1);
    EXPECT_EQ(object->camera, 0);
    pressSwitch(EffectSettingHeader::Button::camera);
    EXPECT_EQ(object->clipping, 0);
    EXPECT_EQ(object->camera, 1);
    // Takes back the camera press alone. Both flags return together, to clipping 1 and camera 0;
    // the next undo takes back the clipping press.
    undo->undo(*service);
    EXPECT_EQ(object->clipping, 1);
    EXPECT_EQ(object->camera, 0);
    undo->undo(*service);
    runPosted();
    expectSame(serialise(true), before, "after two undos");

    // Locking the input locks its output too.
    pressSwitch(EffectSettingHeader::Button::lock);
    // Input and output share one block and so one lock switch, which has to set the flag on both
    // effects.
    EXPECT_EQ(object->effects[0]->displayLock, 1);
    EXPECT_EQ(object->effects[1]->displayLock, 1);
}

TEST_F(SettingPaneView, WheelAndRightDragScrollWithinTheLimit)
{
    auto object = add(0, 0, 99);
    // Enough filters to make the content taller than the pane; otherwise the limit is 0 and
    // nothing scrolls.
    addFilters(*object, { L"反転", L"ぼかし", L"反転", L"ぼかし", L"反転" });
    service->setFocusObject(object);
    auto& pane = this->pane();
    const int maximum = pane.scrollMaximum();
    ASSERT_GT(maximum, 0) << "the figure's rows are taller than the pane";
    // Held across the scrolling below, which moves the existing blocks and does not rebuild them.
    const auto& first = *pane.blocks.front();
    const int top = first.fullRect.y;
    const int x = pane.rectangle.x + 40;
    const int y = pane.rectangle.y + pane.rectangle.h / 2;
    Platform::Gui::InputRecord wheel;
    wheel.kind = Platform::Gui::InputRecord::Kind::wheel;
    wheel.x = x;
    wheel.y = y;
    wheel.delta = -120;
    move(x, y);
    send(wheel);
    // One wheel notch scrolls two rows, each the item height plus 2 pixels. The check takes the
    // smaller of this and the limit, in case the limit comes first.
    const int step = 2 * (pane.itemHeight + 2);
    EXPECT_EQ(pane.scrollPosition, std::min(step, maximum));
    EXPECT_EQ(first.fullRect.y, top - pane.scrollPosition);
    // Far more notches than the content needs, to show that the position stops at the limit.
    for (int i = 0; i < 100; ++i)
        send(wheel);
    EXPECT_EQ(pane.scrollPosition, maximum);

    // A right-button drag moves the blocks with the pointer.
    mouse(Platform::Gui::InputRecord::Kind::rightDown, x, y);
    // Pulling the pointer 30 pixels down takes the blocks down with it, so the scroll position
    // falls by 30 from its maximum.
    move(x, y + 30);
    mouse(Platform::Gui::InputRecord::Kind::rightUp, x, y + 30);
    EXPECT_EQ(pane.scrollPosition, maximum - 30);
}

} // namespace

namespace {

TEST_F(SettingPaneView, NamesComeFromTheLanguageFileWhileOneIsActive)
{
    TestSupport::writeLanguageFile("Test.vtl2", "[Effect]\n図形=Figure\n標準描画=Standard drawing\nぼかし=Blur\n");
    Setting::SettingService::getMainStore().getValue("Translate", "Language").text = "Test";
    // The language file and the setting are in place before this hold brings the service up, and
    // the focus comes after it so that the titles are built with the translation active. The hold
    // ends with the test.
    System::Singleton<Translate::TranslateService>::Hold translation;
    ASSERT_TRUE(Translate::TranslateService::isActive());
    focusFigure({ L"ぼかし" });
    EXPECT_EQ(block(0).header->title, L"Figure [Standard drawing]");
    EXPECT_EQ(block(1).header->title, L"Blur");
}

} // namespace

namespace {

TEST_F(SettingPaneView, AnotherObjectScrollsToTheTopTheSameObjectKeepsThePlace)
{
    auto first = add(0, 0, 99);
    auto second = add(1, 0, 99);
    addFilters(*first, { L"反転", L"ぼかし", L"反転", L"ぼかし", L"反転" });
    service->setFocusObject(first);
    auto& pane = this->pane();
    pane.scrollTo(100);
    // Also confirms that the content is tall enough: a lower limit would have cut the position
    // below 100.
    ASSERT_EQ(pane.scrollPosition, 100);
    auto* block = pane.blocks.front().get();
    // Setting the target it already has must neither scroll nor rebuild, hence the check for the
    // very same block.
    pane.setTarget(first);
    EXPECT_EQ(pane.scrollPosition, 100);
    EXPECT_EQ(pane.blocks.front().get(), block);
    service->setFocusObject(second);
    EXPECT_EQ(pane.scrollPosition, 0);
    EXPECT_EQ(pane.target, second);
}

TEST_F(SettingPaneView, HeaderStripPlacesTheGaugeAndItsTwoButtons)
{
    // A strip 20 pixels high: margin 5, buttons 10 wide at 0 and 12 of the last 25 pixels.
    paneHolder.reset();
    // Changed between dropping the old pane and making the new one, so that the new pane is built
    // with this height.
    style.getValue("Layout", "SettingHeaderHeight").text = "20";
    Component::SettingPane::Services services(
        *window, *service, System::Singleton<Event::EventService>::findInstance(), style);
    paneHolder.emplace(services);
    window->updateLayout();
    const auto& header = *pane().header;
    const int right = header.fullRect.x + header.fullRect.w;
    EXPECT_EQ(header.gauge->fullRect.x + header.gauge->fullRect.w, right - 25);
    EXPECT_EQ(header.presetRect().x, right - 25);
    // The first button covers right - 25 to right - 15 and the second starts at right - 13,
    // leaving 2 pixels between them.
    EXPECT_EQ(header.addRect().x, right - 25 + 12);
    EXPECT_EQ(header.presetRect().w, 10);
    EXPECT_EQ(header.presetRect().y, header.fullRect.y + 5);
    // The margin of 5 above and below leaves 20 - 2 * 5 = 10 pixels of height, so the buttons are
    // square.
    EXPECT_EQ(header.presetRect().y + header.presetRect().h, header.fullRect.y + 15);
    EXPECT_EQ(header.gauge->fullRect.x + header.gauge->fullRect.w, right - 25);
    // Without a target the buttons are off.
    EXPECT_FALSE(header.buttonsEnabled);
}

} // namespace

namespace {

TEST_F(SettingPaneView, ARebuildLeftToTheLoopIsDroppedWithThePane)
{
    auto object = add(0, 0, 99);
    service->setFocusObject(object);
    pane().resetSetting();
    ASSERT_TRUE(Component::SettingComponentProbe::isRebuildPending(pane()));
    // The pane goes while its rebuild still waits in the loop. The posted call then runs without a
    // pane, and the test passes if it touches nothing of the old one.
    paneHolder.reset();
    runPosted();
    SUCCEED() << "the posted rebuild found no pane and did nothing";
}

TEST_F(SettingPaneView, ARebuildLeftToTheLoopEmptiesThePaneWhenItsObjectWentMeanwhile)
{
    auto object = add(0, 0, 99);
    service->setFocusObject(object);
    pane().resetSetting();
    // Written straight to the object, with no edit command to tell the pane, so it is the waiting
    // rebuild that has to notice the object is off its layers.
    object->layer = -1;
    runPosted();
    EXPECT_EQ(pane().target, nullptr);
    EXPECT_TRUE(pane().blocks.empty());
}

} // namespace

namespace {

TEST_F(SettingPaneView, HeaderButtonsTellWhatTheyDo)
{
    add(0, 0, 99);
    auto object = scene().getLayerSlot(0).findObjectAtFrame(0);
    addFilters(*object, { L"ぼかし" });
    service->setFocusObject(object);
    using B = EffectSettingHeader::Button;
    // The same button has another hint per block: on the input's block it speaks of the whole
    // object, on a filter's block of that effect.
    EXPECT_EQ(pane().blocks[0]->header->toolTip(B::enable), L"オブジェクトの表示・非表示");
    EXPECT_EQ(pane().blocks[1]->header->toolTip(B::enable), L"フィルタ効果の有効・無効");
    EXPECT_EQ(pane().blocks[0]->header->toolTip(B::camera), L"カメラ制御の対象");

    // Resting on the lock button shows its hint.
    Window::ToolTips::hide();
    auto& header = *pane().blocks[1]->header;
    // Column 1 is the lock button, next to the enable switch in column 0 at the right edge.
    const auto [x, y] = centre(header.buttonRect(1));
    move(x, y);
    Platform::Gui::InputRecord hover;
    hover.kind = Platform::Gui::InputRecord::Kind::hover;
    hover.x = x;
    hover.y = y;
    send(hover);
    EXPECT_TRUE(Window::ToolTips::isShown());
    // The hint is shared state outside the fixture, so it is hidden again before the next test.
    Window::ToolTips::hide();
}

} // namespace
