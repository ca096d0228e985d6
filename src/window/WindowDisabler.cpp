// Disabling and re-enabling the main window and the floating panes' windows.
#include "window/WindowDisabler.h"

#include "platform/gui/Surface.h"
#include "window/ToolTips.h"
#include "window/WindowClient.h"
#include "window/WindowFloating.h"
#include "window/WindowMouseService.h"
#include "window/WindowService.h"

namespace Window {

WindowDisabler::WindowDisabler(WindowService& service, const std::function<void()>& stopPlayback)
    : service_(service)
{
    if (stopPlayback)
        stopPlayback();
    // The box or dialog takes the input: the release of a press in progress goes to it.
    WindowMouseService::instance().endCapture();
    // A hover tip goes with the hover the dialog ends: else it would stay on top of the
    // dialog, and on the window after it, until the pointer next moves over a pane.
    ToolTips::hideOnMouseMove();
    windows_.emplace(&service.mainWindow(), service.mainWindow().isEnabled());
    for (WindowClient* client : service.clients())
        if (client->floatingWindow()) {
            Platform::Gui::Surface& window = client->floatingWindow()->surface();
            windows_.emplace(&window, window.isEnabled());
        }
    for (auto& [window, enabled] : windows_)
        if (enabled)
            window->setEnabled(false);
}

WindowDisabler::~WindowDisabler()
{
    for (auto& [window, enabled] : windows_) {
        // A floating window that went away meanwhile is not touched.
        bool alive = window == &service_.mainWindow();
        for (WindowClient* client : service_.clients())
            alive = alive || (client->floatingWindow() && &client->floatingWindow()->surface() == window);
        if (!enabled || !alive)
            continue;
        window->setEnabled(true);
        if (window == &service_.mainWindow())
            window->activate();
    }
}

} // namespace Window
