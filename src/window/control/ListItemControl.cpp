// List layout, scrolling and item reordering. Sorting is stable, so items with equal
// keys keep the order in which they were added.
#include "window/control/ListItemControl.h"

#include <algorithm>

#include "window/StyleBrushList.h"
#include "window/ToolTips.h"
#include "window/WindowMouseService.h"

namespace Control {

// Stacks items in a scrolled area beside a scroll bar, each side having its own layout area tied
// to the list's rectangles. Bar, right-button drag and item drag all end in setScroll, which
// clamps the position, shifts the item area, shows or hides the bar and stacks the items again.
// Those callers then refresh the item area and repaint, as setScroll does not paint. Adding an
// item neither sorts nor lays out, so the caller does that afterwards.
ListItemControl::ListItemControl(Window::LayoutVector& area_, int x, int y, int w, int h, int scrollBarSize_)
    : WindowControlRenderTarget(area_, x, y, w, h)
    , scrollBarSize(scrollBarSize_)
{
    for (Window::LayoutVector* a : { &barArea, &itemArea }) {
        a->pane = area->pane;
        a->window = window;
        a->zOrder = zOrder;
        // The areas hold pointers to the list's own rectangles, so they see later moves without
        // being told.
        a->clipRect = &visibleRect;
        a->sourceRect = &fullRect;
    }
    barArea.updateLayoutRect();
    itemArea.updateLayoutRect();
    scrollBar = std::make_unique<ScrollBarControl>(barArea, -1, -1, -1, -1);
    scrollBar->vertical = true;
    scrollBar->visible = false;
    scrollBar->onScroll = [this](ScrollBarControl&, int position) {
        setScroll(position);
        itemArea.updateLayoutRect();
        procPaint();
    };
    wheelEnabled = true;
    rightButtonEnabled = true;
}

ListItemControl::~ListItemControl()
{
    // The items go before the bar, while both layout areas still exist.
    items.clear();
    scrollBar.reset();
}

void ListItemControl::addItem(std::unique_ptr<ListItemBase> item)
{
    item->list = this;
    items.push_back(std::move(item));
}

void ListItemControl::sortItems()
{
    std::stable_sort(
        items.begin(), items.end(), [](const std::unique_ptr<ListItemBase>& a, const std::unique_ptr<ListItemBase>& b) {
            return a->getSortKey() < b->getSortKey();
        });
}

int ListItemControl::indexOf(const ListItemBase& item) const
{
    for (size_t i = 0; i < items.size(); ++i)
        if (items[i].get() == &item)
            return int(i);
    // dragItem relies on -1 to leave an item that is not in the list alone.
    return -1;
}

void ListItemControl::layoutItems()
{
    int y = 0;
    for (auto& item : items) {
        Window::WindowControl& c = *item->control;
        int h = c.layoutH;
        c.layoutX = 0;
        c.layoutY = y;
        // The negative width keeps items clear of the bar's strip.
        c.layoutW = scrollBarShown ? -scrollBarSize : 0;
        c.updateLayout();
        c.procMove();
        y += h;
    }
    totalHeight = y;
}

void ListItemControl::setScroll(int position)
{
    int listHeight = fullRect.h;
    // totalHeight comes from the last layoutItems call, so run that first after items change.
    // Content of 500 in a list of 200 allows positions 0 to 300; content that fits allows only 0.
    int top = std::max(totalHeight - listHeight, 0);
    position = std::clamp(position, 0, top);
    // A tip about the item that was under the pointer would name another one now.
    if (position != scrollPosition)
        Window::ToolTips::hide();
    scrollBar->minimum = std::min(totalHeight, 0);
    scrollBar->maximum = std::max(totalHeight, 0);
    scrollBar->setView(scrollBar->viewStart, scrollBar->viewEnd);
    scrollBar->setView(position, position + listHeight);
    itemArea.offsetY = position;
    itemArea.rect = { fullRect.x - itemArea.offsetX, fullRect.y - position, fullRect.w, fullRect.h };
    scrollPosition = position;
    if (listHeight < totalHeight && !scrollBarShown) {
        scrollBarShown = true;
        scrollBar->visible = true;
        scrollBar->layoutX = -scrollBarSize, scrollBar->layoutY = 0, scrollBar->layoutW = scrollBarSize,
        scrollBar->layoutH = 0;
        // One step is twice the average item height: ten items totalling 300 give 60.
        scrollBar->step = items.empty() ? 1 : 2 * totalHeight / int(items.size());
        barArea.updateLayoutRect();
    } else if (listHeight >= totalHeight && scrollBarShown) {
        scrollBarShown = false;
        scrollBar->visible = false;
        scrollBar->layoutX = scrollBar->layoutY = scrollBar->layoutW = scrollBar->layoutH = -1;
        barArea.updateLayoutRect();
    }
    // This comes last because item widths depend on scrollBarShown, which may just have changed.
    layoutItems();
}

void ListItemControl::procMove()
{
    barArea.updateLayoutRect();
    itemArea.updateLayoutRect();
    // Setting the same position again clamps it to the new height: content of 500 scrolled to 300
    // drops to 100 when the list grows from 200 to 400. The areas are refreshed again afterwards
    // because this can move the items and toggle the bar.
    setScroll(scrollPosition);
    barArea.updateLayoutRect();
    itemArea.updateLayoutRect();
}

void ListItemControl::procWheel(int x, int y, int delta)
{
    // Converts the point from the list's visible corner to the bar's, so it may lie outside the
    // bar.
    scrollBar->procWheel(
        x + visibleRect.x - scrollBar->visibleRect.x, y + visibleRect.y - scrollBar->visibleRect.y, delta);
}

void ListItemControl::procRButtonDown(int x, int y)
{
    mouseService->beginDrag(x, y, Window::MouseCursor::sizeAll);
    scrollAtPress = scrollPosition;
}

void ListItemControl::procDrag(int, int dy)
{
    // Counts from the position at the press, so the content follows the pointer: pressed at 100,
    // dragging down 30 gives 70.
    setScroll(scrollAtPress - dy);
    itemArea.updateLayoutRect();
    procPaint();
}

void ListItemControl::dragItem(ListItemBase& item, int mouseY)
{
    if (!item.dragging)
        return;
    int listHeight = fullRect.h;
    int d = mouseY - fullRect.y;
    if (d < 0 || d > listHeight) {
        // Beyond either edge d becomes the overshoot, and half of it is scrolled per call: 40
        // below the bottom scrolls 20 further.
        if (d > listHeight)
            d -= listHeight;
        setScroll(d / 2 + scrollPosition);
        itemArea.updateLayoutRect();
        procPaint();
    }
    // An item that cannot move still scrolls the list above.
    if (!item.isMovable())
        return;
    int index = indexOf(item);
    int dy = mouseY - item.control->fullRect.y;
    int itemHeight = item.control->fullRect.h;
    if (dy < 0) {
        if (index <= 0)
            return;
        ListItemBase& previous = *items[size_t(index - 1)];
        // A taller neighbour must be passed further: item 20 under one of 60 gives -20, so the
        // swap needs dy below -24. The item then sits 60 higher and dy is about 35, short of the
        // 44 needed to swap back, so the two do not flicker.
        int t = std::min((itemHeight - previous.control->fullRect.h) / 2, 0);
        if (dy < t - 4)
            swapItems(item, previous);
    } else {
        if (index < 0 || index + 1 >= int(items.size()))
            return;
        ListItemBase& next = *items[size_t(index + 1)];
        int nextHeight = next.control->fullRect.h;
        // A shorter neighbour limits the distance to its own height: item 60 above one of 20 swaps
        // once dy exceeds 24.
        int t = std::min(nextHeight, (itemHeight + nextHeight) / 2);
        if (dy > t + 4)
            swapItems(item, next);
    }
}

void ListItemControl::swapItems(ListItemBase& item, ListItemBase& other)
{
    if (!item.isMovable() || !other.isMovable())
        return;
    // Exchanges keys rather than places, so a later sort keeps the new order; equal keys change
    // nothing.
    int key = item.getSortKey();
    item.setSortKey(other.getSortKey());
    other.setSortKey(key);
    sortItems();
    layoutItems();
    procMove();
    procPaint();
}

void ListItemControl::procPaint()
{
    auto painter = beginDraw();
    if (!painter)
        return;
    // Clears only the strip below the last item: content of 120 in a list of 200 leaves 80.
    if (totalHeight < fullRect.h)
        painter->fillRect(fullRect.x, fullRect.y + totalHeight - scrollPosition, fullRect.w, fullRect.h - totalHeight,
            color(Window::StyleBrushList::Background));
    for (Window::WindowControl* c : barArea.controls)
        c->procPaint();
    for (Window::WindowControl* c : itemArea.controls)
        c->procPaint();
}

} // namespace Control
