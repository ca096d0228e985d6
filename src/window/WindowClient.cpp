// Pane construction from its settings, its rectangle, showing, hiding and the switch
// between docked and floating.
#include "window/WindowClient.h"

#include "platform/gui/MainLoop.h"
#include "platform/gui/Surface.h"
#include "window/WindowFloating.h"
#include "window/WindowService.h"

namespace Window {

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
    dock.edges[0] = leftSetting;
    dock.edges[1] = topSetting;
    dock.edges[2] = rightSetting;
    dock.edges[3] = bottomSetting;
    dock.area = areaSetting;
    dock.hide = hideSetting != 0;
    dock.group = groupSetting != 0;
    rectangle = { hiddenPosition, hiddenPosition, 0, 0 };
    if (floatingSetting != 0 && kind != fixed)
        floating_ = std::make_unique<WindowFloating>(*this);
    else
        floatingSetting = 0;
    window = floating_ ? &floating_->surface() : &service.mainWindow();
    service.registerClient(*this);
}

WindowClient::~WindowClient()
{
    windowService->unregisterClient(*this);
    saveDock();
    if (floating_) {
        windowService->mainWindow().activate();
        floating_.reset();
    }
}

void WindowClient::saveDock()
{
    leftSetting = dock.edges[0];
    topSetting = dock.edges[1];
    rightSetting = dock.edges[2];
    bottomSetting = dock.edges[3];
    areaSetting = dock.area;
    hideSetting = dock.hide ? 1 : 0;
}

void WindowClient::updateRect(bool forced)
{
    if (dock.hide) {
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
    if (!(next == rectangle) || forced) {
        rectangle = next;
        procMove();
        procPaint();
    }
}

void WindowClient::setVisible(bool visible)
{
    dock.hide = !visible;
    hideSetting = dock.hide ? 1 : 0;
    updateRect(false);
}

void WindowClient::toggleVisible()
{
    if (dock.hide && !floating_) {
        if (groupSetting != 0)
            windowService->takeGroupPlace(*this);
        else
            windowService->dockLayout().makeRoomForClient(dock);
    }
    setVisible(dock.hide);
    windowService->updateLayout();
}

void WindowClient::setArea(int area)
{
    dock.area = area;
    if (!floating_)
        windowService->updateLayout();
}

bool WindowClient::setFloating(bool floating)
{
    if (isFloating() == floating)
        return floating;
    if (kind == fixed && floating)
        return false;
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
        windowService->mainWindow().clientToScreen(x, y);
        xSetting = x;
        ySetting = y;
        wSetting = rectangle.w;
        hSetting = rectangle.h;
    } else {
        windowService->dockLayout().makeRoomForClient(dock);
    }
    saveDock();
    windowService->recreateLater(title);
    return true;
}

} // namespace Window
