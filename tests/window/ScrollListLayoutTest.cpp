// Scroll bar arithmetic and requests, the item list's scrolling, bar and reordering,
// and the layout control's fractional box.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "window/ControlFixture.h"
#include "window/ToolTips.h"
#include "window/control/EditControl.h"
#include "window/control/EditScrollBarControl.h"
#include "window/control/LayoutControl.h"
#include "window/control/ListItemControl.h"
#include "window/control/RectControl.h"
#include "window/control/ScrollBarControl.h"

namespace {

using Control::ListItemControl;
using Control::ScrollBarControl;

class ScrollBar : public TestSupport::ControlFixture { };

TEST_F(ScrollBar, ArrowsShrinkOnShortBars)
{
    struct Case {
        int w, h;
        int arrow, track;
    };
    // The arrows give way first: at height 30 they drop from 20 to 12 and leave 6 for the track,
    // and at height 4 they vanish so that the track keeps all 4.
    const Case cases[] = { { 20, 30, 12, 6 }, { 20, 240, 20, 200 }, { 2, 4, 0, 4 } };
    for (const Case& c : cases) {
        ScrollBarControl bar(area, 0, 0, c.w, c.h);
        EXPECT_TRUE(bar.vertical);
        EXPECT_EQ(bar.arrowSize, c.arrow) << c.h;
        EXPECT_EQ(bar.trackLength, c.track) << c.h;
    }
}

TEST_F(ScrollBar, ThumbPagesArrowsAndRequests)
{
    ScrollBarControl bar(area, 0, 0, 20, 240);
    bar.minimum = 0;
    bar.maximum = 99;
    // The view end is inclusive, so 0 to 9 covers 10 of 100 units. That gives 0.1 x 200 = 20 track
    // pixels, widened by 3 at both ends.
    bar.setView(0, 9);
    EXPECT_FLOAT_EQ(bar.thumbStartFraction, 0.0f);
    EXPECT_FLOAT_EQ(bar.thumbEndFraction, 0.1f);
    EXPECT_FLOAT_EQ(bar.thumbStartPixels, -3.0f);
    EXPECT_FLOAT_EQ(bar.thumbEndPixels, 23.0f);
    std::vector<int> requests;
    // Nothing calls setView here, so the start stays 0 and every expected request is relative to
    // it.
    bar.onScroll = [&](ScrollBarControl&, int start) { requests.push_back(start); };
    click(10, 150); // the track below the thumb
    click(10, 230); // the second arrow
    bar.scrollTo(500);
    bar.scrollTo(0); // the current start: nothing
    send(Kind::wheel, 10, 150, -120);
    EXPECT_EQ(requests, (std::vector<int> { 9, 1, 90, 1 }));
}

TEST_F(ScrollBar, ThumbDragScalesByTheTrack)
{
    ScrollBarControl bar(area, 0, 0, 20, 240);
    bar.maximum = 99;
    bar.setView(0, 9);
    std::vector<int> requests;
    // Unlike the test above, this handler applies the request, so the bar's view follows the drag.
    bar.onScroll = [&](ScrollBarControl& b, int start) {
        requests.push_back(start);
        b.setView(start, start + 9);
    };
    send(Kind::mouseMove, 10, 25);
    send(Kind::leftDown, 10, 25);
    send(Kind::mouseMove, 10, 45); // 20 pixels of 200: a tenth of 99
    send(Kind::leftUp, 10, 45);
    // 99 x 20 / 200 is 9.9 and the fraction is dropped. The one entry also shows that neither the
    // press nor the release asks for a scroll.
    EXPECT_EQ(requests, std::vector<int> { 9 });
}

TEST_F(ScrollBar, RatioCentresTheViewWithoutAsking)
{
    ScrollBarControl bar(area, 0, 0, 20, 240);
    bar.maximum = 99;
    bar.setView(0, 9);
    int requests = 0;
    bar.onScroll = [&](ScrollBarControl&, int) { ++requests; };
    bar.scrollToRatio(0.5f);
    EXPECT_EQ(bar.viewStart, 46); // nearest(100 x 0.5 - 4.5)
    EXPECT_EQ(bar.viewEnd, 55);
    // 100 x 1.0 - 4.5 would start the view near 96, but the last start that keeps ten units in
    // view is 90.
    bar.scrollToRatio(1.0f);
    EXPECT_EQ(bar.viewStart, 90) << "kept inside the range";
    EXPECT_EQ(requests, 0);
}

TEST_F(ScrollBar, TextFieldBarFollowsTheFieldAndScrollsIt)
{
    Control::RectControl box(area, 0, 0, 220, 44);
    Control::EditControl edit(box, 0, 200);
    Control::EditScrollBarControl bar(box, edit, 200, 20);
    edit.setText(L"1\n2\n3\n4\n5\n6");
    edit.updateScroll();
    EXPECT_EQ(bar.step, 28);
    EXPECT_EQ(bar.maximum, 11 + 84) << "a quarter of the field (at most a line) past the text";
    EXPECT_EQ(bar.viewEnd - bar.viewStart, 36);
    // The scroll goes through the bar to the field, and the bar's own view must then agree with
    // the field's new position.
    bar.scrollTo(40);
    EXPECT_EQ(edit.scrollY, 40);
    EXPECT_EQ(bar.viewStart, 40);
}

// An item of a given height and key.
class Item : public Control::ListItemBase {
public:
    // The box is created inside the owner's item area, so the list must exist before its items.
    // Its width of 0 is only a start value: the list sets the width when it lays the items out.
    Item(ListItemControl& owner, int height, int key)
        : box(owner.itemArea, 0, 0, 0, height)
        , key_(key)
    {
        // This points into the object itself, so an item must not be copied or moved to another
        // address; the tests hold items by unique_ptr, which keeps them in place.
        control = &box;
    }
    int getSortKey() override { return key_; }
    void setSortKey(int key) override { key_ = key; }
    bool isMovable() override { return true; }
    Control::RectControl box;

private:
    int key_;
};

// Builds lists in the fixture's area. Each test owns its list as a local, so the list is gone
// before the area it sits in.
class ItemList : public TestSupport::ControlFixture {
public:
    // Keys rise in the order of the heights, so sorting leaves items[i] matching heights[i].
    // Sorting comes before the layout because an item's place depends on the items ahead of it.
    std::unique_ptr<ListItemControl> make(const std::vector<int>& heights)
    {
        auto list = std::make_unique<ListItemControl>(area, 0, 0, 200, 100);
        int key = 0;
        for (int h : heights)
            list->addItem(std::make_unique<Item>(*list, h, key++));
        list->sortItems();
        list->layoutItems();
        list->setScroll(0);
        return list;
    }
};

TEST_F(ItemList, TallListsShowTheBarAndClampTheScroll)
{
    // Ten items of 20 make 200 in a list 100 high, so the bar appears and takes 20 of the 200
    // width. The furthest scroll is 200 - 100 = 100.
    auto list = make(std::vector<int>(10, 20));
    EXPECT_EQ(list->totalHeight, 200);
    EXPECT_TRUE(list->scrollBarShown);
    EXPECT_EQ(list->scrollBar->step, 40);
    EXPECT_EQ(list->items[0]->control->fullRect.w, 180) << "room for the bar";
    list->setScroll(500);
    EXPECT_EQ(list->scrollPosition, 100);
    // The item rectangles are read after this refresh, which brings them in line with the new
    // scroll: item 5 sits at 5 x 20 = 100 in the content, and minus the scroll of 100 that is 0.
    list->itemArea.updateLayoutRect();
    EXPECT_EQ(list->items[5]->control->fullRect.y, 0);
    auto shortList = make({ 20, 20 });
    EXPECT_FALSE(shortList->scrollBarShown);
}

TEST_F(ItemList, DraggedItemsSwapPastTheThreshold)
{
    auto list = make({ 20, 40, 20 });
    // The reference names the item, not the slot: a swap moves the owning pointers within the
    // list, so indexOf(first) can follow the item to its new index.
    Control::ListItemBase& first = *list->items[0];
    first.dragging = true;
    list->dragItem(first, 34); // dy 34: not beyond min(40, 30) + 4
    EXPECT_EQ(list->indexOf(first), 0);
    // One pixel past 34 is enough. The neighbour's height of 40 counts as 30 at most, so a tall
    // neighbour need not be crossed fully.
    list->dragItem(first, 35);
    EXPECT_EQ(list->indexOf(first), 1);
    // The 40 pixel neighbour now comes first, which puts the dragged item's slot at y 40.
    EXPECT_EQ(first.control->fullRect.y, 40);
}

TEST_F(ItemList, DraggingAboveTheListScrollsByHalfTheDistance)
{
    auto list = make(std::vector<int>(10, 20));
    list->setScroll(60);
    Control::ListItemBase& item = *list->items[4];
    item.dragging = true;
    // Half of 30 is 15, so the scroll goes from 60 back to 45.
    list->dragItem(item, -30);
    EXPECT_EQ(list->scrollPosition, 45);
}

TEST_F(ItemList, RightDragAndWheelScrollTheList)
{
    auto list = make(std::vector<int>(10, 20));
    send(Kind::mouseMove, 50, 50);
    send(Kind::rightDown, 50, 50);
    send(Kind::mouseMove, 50, 20);
    send(Kind::rightUp, 50, 20);
    // Moving up from 50 to 20 scrolls 30 forward. The wheel below then adds the step of 40 to
    // reach 70, still under the limit of 100.
    EXPECT_EQ(list->scrollPosition, 30) << "the content follows the pointer";
    send(Kind::wheel, 50, 50, -120);
    EXPECT_EQ(list->scrollPosition, 70) << "one notch is the bar's step";
}

// A tip about the item under the pointer goes once another item scrolls there.
TEST_F(ItemList, ScrollingTakesAwayTheTipOfTheItemUnderThePointer)
{
    auto list = make(std::vector<int>(10, 20));
    // With no scroll, y 50 lies in the third item, which covers 40 to 60.
    Window::ToolTips::show(50, 50, L"the third item", 0);
    send(Kind::wheel, 50, 50, 120);
    EXPECT_TRUE(Window::ToolTips::isShown()) << "already at the top: nothing moved";
    // This notch scrolls by 40, so y 50 now shows content at 90, the fifth item, and the tip would
    // describe the wrong one.
    send(Kind::wheel, 50, 50, -120);
    EXPECT_FALSE(Window::ToolTips::isShown());
}

TEST_F(ItemList, EqualKeysKeepTheOrderOfAdding)
{
    auto list = std::make_unique<ListItemControl>(area, 0, 0, 200, 100);
    std::vector<Control::ListItemBase*> added;
    for (int i = 0; i < 6; ++i) {
        // All six share key 0, so only a stable sort is sure to keep them in the order of adding.
        auto item = std::make_unique<Item>(*list, 10, 0);
        // The raw pointer is taken before the move, because the unique_ptr is empty afterwards.
        added.push_back(item.get());
        list->addItem(std::move(item));
    }
    list->sortItems();
    for (size_t i = 0; i < added.size(); ++i)
        EXPECT_EQ(list->items[i].get(), added[i]);
}

TEST_F(ScrollBar, LayoutControlFractionsOfItsBox)
{
    Control::LayoutControl layout(area, 0, 0, 300, 100);
    // The fraction moves only the left edge, to 0.5 x 300 = 150. The right edge stays at 300, so
    // the width shrinks to 150; updateLayout() applies the changed fraction.
    layout.leftFraction = 0.5f;
    layout.updateLayout();
    EXPECT_EQ(layout.fullRect, (Window::MouseRect { 150, 0, 150, 100 }));
    Control::RectControl child(layout, 0, 0, 0, 0);
    EXPECT_EQ(child.fullRect.x, 150);
    EXPECT_EQ(Window::WindowMouseService::instance().findMouse(nullptr, 10, 10), nullptr)
        << "the layout control takes no input";
}

} // namespace
