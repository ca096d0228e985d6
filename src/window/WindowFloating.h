// The top-level window of a floating pane: placed from the pane's settings, keeping
// them current, hiding the pane when closed.
#pragma once

#include <memory>

namespace Platform::Gui {
class Surface;
}

namespace Window {

class WindowClient;
class RenderTarget;

class WindowFloating {
public:
    explicit WindowFloating(WindowClient& client);
    ~WindowFloating();

    Platform::Gui::Surface& surface() { return *surface_; }

private:
    void onPlacementChanged();

    WindowClient& client_;
    std::unique_ptr<Platform::Gui::Surface> surface_;
    std::unique_ptr<RenderTarget> renderTarget_; // the pane's controls draw with it
};

} // namespace Window
