// A pane whose whole area is a widget made elsewhere: it gives that widget a place in
// the docking layout (docked, floating, grouped, hidden) like any drawn pane.
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "window/LayoutVector.h"
#include "window/WindowClient.h"
#include "window/WindowControl.h"

class QWidget;

namespace Control {
class WidgetHostControl;
}

namespace Window {

class WidgetPane : public WindowClient {
public:
    // title and section must outlive the pane; widget is not owned.
    WidgetPane(WindowService& service, const wchar_t* title, const char* section, Placement placement, int kind,
        QWidget* widget);
    ~WidgetPane() override;

    void procMove() override;
    // The widget hears when the pane is shown or hidden, as a drawn pane would.
    void setVisible(bool visible) override;
    std::function<void(bool visible)> shown;

    // Drawn controls of the pane beside the widget: strips top pixels high above it and
    // bottom pixels high under it (a preview's title and navigation bars), and controls over
    // the widget's own place that show where the widget leaves holes in itself (a preview's
    // scroll bars). build makes them in the pane's area; the widget keeps the rest.
    using Parts = std::vector<std::unique_ptr<WindowControl>>;
    using PartsBuilder = std::function<Parts(LayoutVector& area)>;
    void setDrawnParts(int top, int bottom, const PartsBuilder& build);
    void procPaint() override;

private:
    LayoutVector root_;
    std::unique_ptr<Control::WidgetHostControl> host_;
    Parts parts_;
};

} // namespace Window
