// Pane construction from its settings, its rectangle, showing, hiding and the switch
// between docked and floating.
#include "window/WindowClient.h"

#include <algorithm>
#include <utility>

#include "foundation/TranslateService.h"
#include "platform/gui/MainLoop.h"
#include "platform/gui/Surface.h"
#include "window/LayoutVector.h"
#include "window/PopupMenu.h"
#include "window/StyleBrushList.h"
#include "window/WindowControl.h"
#include "window/WindowFloating.h"
#include "window/WindowGroupTab.h"
#include "window/WindowService.h"

namespace Window {

// Translated at each call; title itself stays untranslated and also serves as the name passed to
// recreateLater.
std::wstring WindowClient::getWindowTitle() const { return Translate::TranslateService::translateShown(title); }

// The placement supplies the defaults of the settings, and the binding ties their group to the
// service's store before the body reads them.
WindowClient::WindowClient(
    WindowService& service, const wchar_t* title_, const char* section, Placement placement, int kind_)
    : WindowMouse(nullptr, &rectangle, 100)
    , windowService(&service)
    , title(title_)
    , kind(kind_)
    , group(section)
    , leftSetting(group, "left", placement.left)
    , topSetting(group, "top", placement.top)
    , rightSetting(group, "right", placement.right)
    , bottomSetting(group, "bottom", placement.bottom)
    , areaSetting(group, "area", placement.area)
    , hideSetting(group, "hide", placement.visible ? 0 : 1)
    , groupSetting(group, "group", 0)
    , floatingSetting(group, "floating", 0)
    , xSetting(group, "x", 0)
    , ySetting(group, "y", 0)
    , wSetting(group, "w", 0)
    , hSetting(group, "h", 0)
    , zoomSetting(group, "zoom", 0)
    , binding_(std::make_unique<System::Config::Binding>(group, service.store()))
{
    // dock is the working copy that layout code changes; saveDock writes it back to the settings.
    dock.edges[0] = leftSetting;
    dock.edges[1] = topSetting;
    dock.edges[2] = rightSetting;
    dock.edges[3] = bottomSetting;
    dock.area = areaSetting;
    dock.hide = hideSetting != 0;
    dock.group = groupSetting != 0;
    // Starting at the hidden place makes the first updateRect of a visible pane see a change and
    // so move and paint it.
    rectangle = { hiddenPosition, hiddenPosition, 0, 0 };
    // A fixed pane never floats, so a stored floating flag is cleared for it.
    if (floatingSetting != 0 && kind != fixed)
        floating_ = std::make_unique<WindowFloating>(*this);
    else
        floatingSetting = 0;
    // Chosen once for the life of the pane, which is why setFloating has to have the pane made
    // anew.
    window = floating_ ? &floating_->surface() : &service.mainWindow();
    service.registerClient(*this);
}

WindowClient::~WindowClient()
{
    // Unregisters first, so the service no longer lists the pane while it is taken apart. The main
    // window is activated before the floating one goes.
    windowService->unregisterClient(*this);
    saveDock();
    groupTab_.reset();
    if (floating_) {
        windowService->mainWindow().activate();
        floating_.reset();
    }
}

bool WindowClient::recreateInstance()
{
    // The call destroys this pane and the hook with it: a copy on the stack runs.
    const std::function<bool()> again = recreate;
    // A pane without a recreate hook reports false and stays as it is.
    return again && again();
}

// On true the surface's paint scope is open and the caller must end it; on false nothing was
// opened. noFill keeps what is already on the surface.
bool WindowClient::beginPanePaint(int fill)
{
    if (isHidden() || !window)
        return false;
    window->beginPaint();
    if (fill != noFill)
        window->fillRect(rectangle.x, rectangle.y, rectangle.w, rectangle.h, windowService->brushes().get(fill).argb());
    return true;
}

void WindowClient::paintPane(int fill, std::initializer_list<WindowControl*> parts)
{
    if (!beginPanePaint(fill))
        return;
    for (WindowControl* part : parts)
        part->procPaint();
    window->endPaint();
}

// Controls paint in the order of their areas and then of each area's list, so later ones lie on
// top.
void WindowClient::paintAreas(int fill, std::initializer_list<const LayoutVector*> areas)
{
    if (!beginPanePaint(fill))
        return;
    for (const LayoutVector* area : areas)
        for (WindowControl* part : area->controls)
            part->procPaint();
    window->endPaint();
}

// The group and floating flags are not written here; setFloating stores them itself.
void WindowClient::saveDock()
{
    leftSetting = dock.edges[0];
    topSetting = dock.edges[1];
    rightSetting = dock.edges[2];
    bottomSetting = dock.edges[3];
    areaSetting = dock.area;
    hideSetting = dock.hide ? 1 : 0;
}

// Works out the pane's place and tells the pane only when it differs or forced is set. A hidden
// pane is moved but not painted, and its group tab is dropped.
void WindowClient::updateRect(bool forced)
{
    if (dock.hide) {
        groupTab_.reset();
        MouseRect outside { hiddenPosition, hiddenPosition, 0, 0 };
        if (!(rectangle == outside)) {
            rectangle = outside;
            procMove();
        } else if (forced) {
            procMove();
        }
        return;
    }
    MouseRect next;
    if (floating_) {
        next = { 0, 0, 0, 0 };
        floating_->surface().clientSize(next.w, next.h);
    } else {
        PaneRect r = windowService->dockLayout().paneRect(dock);
        next = { r.x0, r.y0, r.x1 - r.x0, r.y1 - r.y0 };
    }
    int strip = 0;
    if (dock.group && !floating_) {
        // The strip takes the top of the pane's place, at most half of it.
        strip = std::min(next.h / 2, windowService->groupTabHeight());
        // For a place 30 high at y 100 and a tab height of 24, strip is min(15, 24) = 15, which
        // leaves the pane at y 115 with height 15.
        next.y += strip;
        next.h -= strip;
    } else {
        groupTab_.reset();
    }
    bool changed = !(next == rectangle) || forced;
    if (changed) {
        // rectangle is set before the callbacks because they and the mouse handling read it.
        rectangle = next;
        procMove();
        procPaint();
    }
    if (dock.group && !floating_) {
        // A new tab is painted even when the pane's rectangle stayed the same, since nothing has
        // drawn it yet.
        bool created = !groupTab_;
        if (created)
            groupTab_ = std::make_unique<WindowGroupTab>(*this);
        groupTab_->place(strip);
        if (changed || created)
            groupTab_->control->procPaint();
    }
}

int WindowClient::groupTabHeight() const { return groupTab_ ? groupTab_->control->height : 0; }

// Updates this pane alone; toggleVisible also has the service lay out the others.
void WindowClient::setVisible(bool visible)
{
    dock.hide = !visible;
    hideSetting = dock.hide ? 1 : 0;
    updateRect(false);
}

void WindowClient::toggleVisible()
{
    // A docked pane about to appear needs a place first, its group's or newly made room. A
    // floating one has its own window and skips this.
    if (dock.hide && !floating_) {
        if (groupSetting != 0)
            windowService->takeGroupPlace(*this);
        else
            windowService->dockLayout().makeRoomForClient(dock);
    }
    // dock.hide is true while the pane is hidden, so passing it as the wanted visibility flips the
    // state.
    setVisible(dock.hide);
    windowService->updateLayout();
}

// A floating pane just remembers the area, as the docked layout does not change.
void WindowClient::setArea(int area)
{
    dock.area = area;
    if (!floating_)
        windowService->updateLayout();
}

// Does not switch in place: it records the new state in the settings and asks the service to
// recreate the pane, whose constructor then picks the window.
bool WindowClient::setFloating(bool floating)
{
    if (isFloating() == floating)
        return floating;
    if (kind == fixed && floating)
        return false;
    // Changing over takes the pane out of its group and makes it visible if it was hidden there.
    if (dock.group) {
        dock.group = false;
        groupSetting = 0;
        if (dock.hide)
            dock.hide = false;
    }
    floatingSetting = floating ? 1 : 0;
    if (floating) {
        int x = rectangle.x;
        int y = rectangle.y;
        // The pane's rectangle is relative to the main window, so its corner is converted to
        // screen coordinates before being stored.
        windowService->mainWindow().clientToScreen(x, y);
        xSetting = x;
        ySetting = y;
        wSetting = rectangle.w;
        hSetting = rectangle.h;
    } else {
        windowService->dockLayout().makeRoomForClient(dock);
    }
    // Must follow the changes to dock above, since the new pane starts from the stored values.
    saveDock();
    windowService->recreateLater(title);
    return true;
}

} // namespace Window

namespace Window {

// The items capture this, so the pane must outlive the menu. A floating pane gets no area, move or
// group items.
void WindowClient::createWindowMenu(BaseMenu& parent)
{
    BaseMenu placement(parent, L"ウィンドウ配置");
    if (floating_) {
        placement.insertItem(L"ウィンドウを統合", [this] { setFloating(false); });
    } else {
        insertAreaItems(placement);
        placement.insertSeparator();
        insertMoveItems(placement);
        insertWindowItems(placement);
    }
    placement.insertSeparator();
    placement.insertItem(L"ウィンドウを閉じる", [this] { toggleVisible(); });
}

void WindowClient::insertAreaItems(BaseMenu& menu)
{
    // The index in this array is the area number stored in dock.area, so the order must not
    // change.
    const wchar_t* areas[] = { L"左側エリア", L"右側エリア", L"上側エリア", L"下側エリア", L"中央エリア" };
    for (int area = 0; area < 5; ++area)
        menu.insertItem(areas[area], [this, area] { setArea(area); }).setRadioCheck().setChecked(dock.area == area);
}

void WindowClient::insertMoveItems(BaseMenu& menu)
{
    auto order = windowService->dockLayout().getSortedAreaClients(dock.area);
    // A pane that is not in its area's list has no position to move from and gets no submenu.
    auto found = std::find(order.begin(), order.end(), &dock);
    if (found == order.end())
        return;
    BaseMenu moves(menu, L"ウィンドウの移動");
    bool first = found == order.begin();
    bool last = found + 1 == order.end();
    bool alone = order.size() <= 1;
    const std::pair<const wchar_t*, Move> items[] = { { L"先頭に移動", Move::first }, { L"上に移動", Move::previous },
        { L"下に移動", Move::next }, { L"最後に移動", Move::last } };
    int position = 0;
    for (const auto& [text, move] : items) {
        // move is a structured binding, which a lambda could not capture by plain name before
        // C++20; the initialiser copies its value.
        moves.insertItem(text, [this, move = move] { moveInArea(move); });
        bool towardStart = move == Move::first || move == Move::previous;
        // For the first of three panes the two moves toward the start are disabled and the other
        // two enabled. position must advance with each inserted item.
        moves.enableByPosition(position++, !(alone || (towardStart ? first : last)));
    }
}

void WindowClient::insertWindowItems(BaseMenu& menu)
{
    if (kind != fixed)
        menu.insertItem(L"ウィンドウを分離", [this] { setFloating(true); });
    // The check mark shows the state when the menu is built, while the click reads groupSetting
    // again and asks for the opposite.
    menu.insertItem(L"ウィンドウのグループ化", [this] { windowService->setGroup(*this, groupSetting == 0); })
        .setChecked(groupSetting != 0);
}

void WindowClient::moveInArea(Move move)
{
    DockLayout& layout = windowService->dockLayout();
    auto order = layout.getSortedAreaClients(dock.area);
    auto found = std::find(order.begin(), order.end(), &dock);
    if (found == order.end())
        return;
    size_t i = size_t(found - order.begin());
    switch (move) {
    case Move::previous:
    case Move::next: {
        bool back = move == Move::previous;
        if ((back && i == 0) || (!back && i + 1 >= order.size()))
            return;
        // Neighbours trade their whole rectangles, so size changes hands along with position.
        std::swap(dock.edges, order[back ? i - 1 : i + 1]->edges);
        break;
    }
    case Move::first:
    case Move::last: {
        float width = dock.edges[2] - dock.edges[0];
        float height = dock.edges[3] - dock.edges[1];
        // The search for the area's outer corner starts at the opposite end of the 0..1 range, so
        // the panes' own edges replace it. dock is included.
        float cornerX = move == Move::first ? 1.0f : 0.0f;
        float cornerY = cornerX;
        for (DockedPane* other : order) {
            if (move == Move::first) {
                cornerX = std::min(cornerX, other->edges[0]);
                cornerY = std::min(cornerY, other->edges[1]);
            } else {
                cornerX = std::max(cornerX, other->edges[2]);
                cornerY = std::max(cornerY, other->edges[3]);
            }
        }
        for (DockedPane* other : order) {
            // dock keeps its old edges until the loop ends, because the others are compared with
            // them.
            if (other == &dock)
                continue;
            if (move == Move::first) {
                // Panes before dock shift by its size to fill its gap, each axis on its own. With
                // panes at 0..0.3, 0.3..0.6 and 0.6..1, moving the third first shifts the others
                // by 0.4 to 0.4..0.7 and 0.7..1, and dock takes 0..0.4.
                if (other->edges[0] < dock.edges[0]) {
                    other->edges[0] += width;
                    other->edges[2] += width;
                }
                if (other->edges[1] < dock.edges[1]) {
                    other->edges[1] += height;
                    other->edges[3] += height;
                }
            } else {
                // The mirror case: panes past dock move back by its size. Moving the 0..0.3 pane
                // last puts the others at 0..0.3 and 0.3..0.7 and dock at 0.7..1.
                if (other->edges[2] > dock.edges[2]) {
                    other->edges[0] -= width;
                    other->edges[2] -= width;
                }
                if (other->edges[3] > dock.edges[3]) {
                    other->edges[1] -= height;
                    other->edges[3] -= height;
                }
            }
        }
        if (move == Move::first) {
            dock.edges[0] = cornerX;
            dock.edges[1] = cornerY;
        } else {
            dock.edges[0] = cornerX - width;
            dock.edges[1] = cornerY - height;
        }
        dock.edges[2] = dock.edges[0] + width;
        dock.edges[3] = dock.edges[1] + height;
        break;
    }
    }
    // The edges were changed directly, so the layout is normalized before the service places the
    // panes from it.
    layout.normalizeLayout();
    windowService->updateLayout();
}

} // namespace Window
