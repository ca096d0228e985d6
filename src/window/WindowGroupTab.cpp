// Tab membership and order, and the strip that draws the tabs and takes their clicks
// and drags.
#include "window/WindowGroupTab.h"

#include <algorithm>
#include <string>

#include "platform/gui/MainLoop.h"
#include "platform/gui/Surface.h"
#include "window/PopupMenu.h"
#include "window/StyleBrushList.h"
#include "window/SurfacePainter.h"
#include "window/WindowClient.h"
#include "window/WindowMouseService.h"
#include "window/WindowService.h"

namespace Window {

// Builds and runs the tab strip above a docked pane. The tabs are the docked, non-floating panes
// of the same area with a group number other than 0, hidden ones included, ordered by that number.
// Painting collects them into the strip's list, which hit testing, hovering, clicks and drags then
// work on, so until the first paint no tab can be hit. A click on another pane's tab shows that
// pane, while a press on the strip's own tab starts a drag that reorders the group through the
// group settings.
std::vector<WindowClient*> WindowGroupTab::collectTabs(WindowService& service, const WindowClient& owner)
{
    std::vector<WindowClient*> tabs;
    for (WindowClient* client : service.dockedClients())
        if (client->groupSetting != 0 && client->dock.area == owner.dock.area && !client->isFloating())
            tabs.push_back(client);
    sortTabs(tabs);
    return tabs;
}

// Sorts by group number and renumbers from 1 without gaps, writing the result to the settings. The
// stable sort keeps panes with equal numbers in the order they came in: 2, 5, 5 becomes 1, 2, 3.
void WindowGroupTab::sortTabs(std::vector<WindowClient*>& tabs)
{
    std::stable_sort(tabs.begin(), tabs.end(),
        [](const WindowClient* a, const WindowClient* b) { return int(a->groupSetting) < int(b->groupSetting); });
    int number = 1;
    for (WindowClient* tab : tabs)
        tab->groupSetting = number++;
}

WindowGroupTab::WindowGroupTab(WindowClient& pane)
{
    area.pane = &pane;
    area.window = pane.window;
    area.zOrder = 200;
    area.clipRect = &pane.rectangle;
    area.sourceRect = &pane.rectangle;
    // The area's rectangle must be filled before the control is built, because the control's
    // constructor lays itself out against it.
    area.updateLayoutRect();
    control = std::make_unique<Control>(area, pane);
    control->contextMenuEnabled = true;
}

void WindowGroupTab::place(int stripHeight)
{
    // The height has to be set first, since the layout pass reaches the control's updateLayout,
    // which reads it.
    control->height = stripHeight;
    area.updateLayoutRect();
}

WindowGroupTab::Control::Control(LayoutVector& area_, WindowClient& pane)
    : WindowControl(area_, 0, 0, 0, 0)
    , pane_(pane)
{
}

bool WindowGroupTab::Control::isDragging() const
{
    // The mouse service is shared, so a drag counts here only while this strip holds the capture.
    return mouseService->isDragging() && mouseService->captureMouse() == this;
}

void WindowGroupTab::Control::updateLayout()
{
    // Directly above the pane, which the placement moved down by the strip's height.
    const MouseRect pane = clipRect ? *clipRect : MouseRect {};
    fullRect = { pane.x, pane.y - height, pane.w, height };
    // The strip lies outside the pane's rectangle that serves as its clip; clipping it the usual
    // way would leave it no height and canPaint would refuse it.
    visibleRect = fullRect;
}

void WindowGroupTab::Control::procPaint()
{
    if (!canPaint())
        return;
    window->beginPaint();
    SurfacePainter painter(*window);
    paint(painter);
    window->endPaint();
}

void WindowGroupTab::Control::paint(Painter& painter)
{
    if (!canPaint())
        return;
    updateLayout();
    WindowService& service = *pane_.windowService;
    StyleBrushList& brushes = service.brushes();
    const MouseRect strip = visibleRect;
    painter.fillRect(strip.x, strip.y, strip.w, strip.h, brushes.get(StyleBrushList::Grouping).argb());
    // Collected anew on each paint, so panes that joined, left or changed area show up here, and
    // tabAt then matches what is on the screen.
    tabs = collectTabs(service, pane_);
    const int n = int(tabs.size());
    const bool dragging = isDragging();
    for (int i = 0; i < n; ++i) {
        WindowClient* tab = tabs[size_t(i)];
        // Both edges come from the same formula, so neighbouring tabs meet without gaps and
        // rounding is spread out: a strip 100 wide with 3 tabs has edges at 0, 33, 66 and 100.
        int left = strip.x + i * strip.w / n;
        int width = strip.x + (i + 1) * strip.w / n - left;
        bool shown = !tab->isHidden();
        if (shown)
            painter.fillRect(left, strip.y, width, strip.h, brushes.get(StyleBrushList::GroupingSelect).argb());
        else if (tab == hovered)
            painter.fillRect(left, strip.y, width, strip.h, brushes.get(StyleBrushList::GroupingHover).argb());

        std::wstring text = tab->getTabTitle();
        int textWidth = 0;
        int textHeight = 0;
        painter.measureText(text, service.controlFormat(), textWidth, textHeight);
        // Centres the title, but starts a long one 2 pixels from the left edge so that its
        // beginning stays readable. A title of 80 in a tab of 60 gives -10, so x becomes 2 and the
        // box 58 wide.
        int x = (width - textWidth) / 2;
        if (x < 3)
            x = 2;
        int y = (strip.h - textHeight) / 2;
        // A title wider than its tab is cut at the tab's edge, never drawn over the next.
        int boxWidth = std::max(0, std::min(textWidth, width - x));
        int boxHeight = std::max(0, std::min(textHeight, strip.h - y));
        painter.drawText(left + x, strip.y + y, boxWidth, boxHeight, text,
            brushes.get(shown ? StyleBrushList::Text : StyleBrushList::TextDisable).argb(), service.controlFormat());

        bool focus = dragging && tab == hovered;
        uint32_t line = brushes.get(focus ? StyleBrushList::BorderFocus : StyleBrushList::WindowBorder).argb();
        // The line is never thicker than the tab, so the four edges stay inside it even when it is
        // very small.
        int stroke = std::min({ focus ? 2 : 1, width, strip.h });
        painter.fillRect(left, strip.y, width, stroke, line);
        painter.fillRect(left, strip.y + strip.h - stroke, width, stroke, line);
        painter.fillRect(left, strip.y, stroke, strip.h, line);
        painter.fillRect(left + width - stroke, strip.y, stroke, strip.h, line);
    }
}

int WindowGroupTab::Control::tabAt(int x) const
{
    const int n = int(tabs.size());
    if (n == 0)
        return -1;
    const int w = std::max(fullRect.w, 1);
    // Positions beyond the strip count as its first or last tab, which keeps a drag past the end
    // working: with 3 tabs over 300, x 150 gives tab 1 and x 350 gives 4, clamped to 2.
    return std::clamp(x * n / w, 0, n - 1);
}

void WindowGroupTab::Control::procMouseMove(int x, int)
{
    int i = tabAt(x);
    WindowClient* candidate = i < 0 ? nullptr : tabs[size_t(i)];
    // Repaints only when the pointer crosses into another tab, not on each move.
    if (candidate != hovered) {
        hovered = candidate;
        procPaint();
    }
}

// Returns the tab under the pointer even if no move has been seen since the strip appeared or the
// pointer left; it then replays the last known position, made relative to the strip. Null when
// there is still no tab.
WindowClient* WindowGroupTab::Control::findHovered()
{
    if (!hovered)
        if (const auto& last = mouseService->lastMousePosition())
            procMouseMove(last->first - rect->x, last->second - rect->y);
    return hovered;
}

void WindowGroupTab::Control::procLButtonDown(int, int)
{
    if (!findHovered())
        return;
    if (hovered != &pane_) {
        // Showing the other pane hides this one and frees this strip, so it waits for
        // the loop: the dispatcher still uses the strip after this handler returns.
        WindowService* service = pane_.windowService;
        // The title is copied and the pane looked up again in the loop, because the pane may be
        // gone by then; in that case nothing happens.
        std::wstring title = hovered->title;
        Platform::Gui::MainLoop::post([service, title] {
            if (WindowClient* client = service->findClient(title))
                service->showWindowClient(*client);
        });
        return;
    }
    mouseService->beginDrag(0, 0, MouseCursor::sizeAll);
    procPaint();
}

void WindowGroupTab::Control::procDrag(int dx, int)
{
    int i = tabAt(dx);
    // Nothing to do while the pointer is still over the dragged tab. After a swap the dragged tab
    // holds that place, so further moves there do not swap it back.
    if (!hovered || i < 0 || tabs[size_t(i)] == hovered)
        return;
    WindowClient* other = tabs[size_t(i)];
    // The two panes trade group numbers and the tabs between them stay put: dragging the first of
    // 1, 2, 3 straight onto the third exchanges those two.
    int value = hovered->groupSetting;
    hovered->groupSetting = int(other->groupSetting);
    other->groupSetting = value;
    sortTabs();
    procPaint();
}

void WindowGroupTab::Control::procMouseLeave()
{
    hovered = nullptr;
    procPaint();
}

void WindowGroupTab::Control::procCaptureLost()
{
    // Releasing the button ends a drag on the strip this way too.
    mouseService->cancelDrag();
    procPaint();
}

} // namespace Window

namespace Window {

void WindowGroupTab::Control::procContextMenu(int, int)
{
    // Goes through findHovered so that a menu opened before any pointer move still finds its tab.
    WindowClient* tab = findHovered();
    if (!tab)
        return;
    PopupMenu menu;
    tab->insertAreaItems(menu);
    pane_.insertMoveItems(menu);
    tab->insertWindowItems(menu);
    // The chosen command may ungroup the pane and so free this strip: nothing of the
    // strip is used after the menu.
    menu.show();
}

} // namespace Window
