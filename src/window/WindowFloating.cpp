// A floating pane's window. It opens restored even when it was saved maximized.
#include "window/WindowFloating.h"

#include "platform/gui/MainLoop.h"
#include "platform/gui/Surface.h"
#include "window/StyleBrushList.h"
#include "window/SurfaceRenderTarget.h"
#include "window/WindowClient.h"
#include "window/WindowService.h"

namespace Window {

// Opens the top-level window of a floating pane and ties the two together. Position and size come
// from the pane's settings, and the window's input, paint, resize, placement and close events are
// handed on to the pane or its window service. Later moves are written back to the same settings.
// The handlers capture this object's address, so it must not move while the surface can still call
// them.
WindowFloating::WindowFloating(WindowClient& client)
    : client_(client)
{
    // A stored size of zero or less opens the window at 400 x 300.
    int w = client.wSetting > 0 ? int(client.wSetting) : 400;
    int h = client.hSetting > 0 ? int(client.hSetting) : 300;
    surface_ = std::make_unique<Platform::Gui::Surface>(
        client.getWindowTitle(), client.xSetting, client.ySetting, w, h, 128);
    Platform::Gui::Surface* surface = surface_.get();
    auto target = std::make_unique<SurfaceRenderTarget>(*surface_, client.windowService->brushes());
    if (RenderTarget* main = RenderTarget::of(&client.windowService->mainWindow())) {
        target->controlFont = main->controlFont;
        target->editFont = main->editFont;
    }
    renderTarget_ = std::move(target);
    Platform::Gui::Surface::Handlers handlers;
    handlers.input = [this, surface](Platform::Gui::InputRecord& record) {
        return client_.windowService->filterInput(surface, record);
    };
    handlers.paint = [this] {
        surface_->beginPaint();
        int w = 0;
        int h = 0;
        surface_->clientSize(w, h);
        // The background goes first, inside the same paint scope, because procPaint draws the pane
        // over it.
        surface_->fillRect(0, 0, w, h, client_.windowService->brushes().get(StyleBrushList::Background).argb());
        client_.procPaint();
        surface_->endPaint();
    };
    handlers.resized = [this](int, int) { client_.updateRect(false); };
    handlers.placementChanged = [this] { onPlacementChanged(); };
    // Closing only hides the pane; the display menu brings it back at the same place.
    handlers.closeRequested = [this] {
        if (!client_.windowService->passesClose())
            return false;
        // The test matters because toggling an already hidden pane would show it again.
        if (!client_.isHidden())
            client_.toggleVisible();
        return true;
    };
    surface_->setHandlers(std::move(handlers));
}

WindowFloating::~WindowFloating() = default;

void WindowFloating::onPlacementChanged()
{
    // A minimized window leaves the settings alone, and a maximized one records only the zoom
    // flag, so the last restored rectangle survives both.
    if (surface_->isMinimized())
        return;
    if (surface_->isMaximized()) {
        client_.zoomSetting = 1;
        return;
    }
    client_.zoomSetting = 0;
    int x = 0;
    int y = 0;
    int w = 0;
    int h = 0;
    surface_->placement(x, y, w, h);
    client_.xSetting = x;
    client_.ySetting = y;
    client_.wSetting = w;
    client_.hSetting = h;
}

} // namespace Window
