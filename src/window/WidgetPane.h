// A pane whose whole area is a widget made elsewhere: it gives that widget a place in
// the docking layout (docked, floating, grouped, hidden) like any drawn pane.
#pragma once

#include <functional>
#include <memory>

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

    // A strip of drawn controls under the widget, height pixels high, made by build in the
    // pane's area (a preview's navigation bar); the widget keeps the rest of the pane.
    using StripBuilder = std::function<std::unique_ptr<WindowControl>(LayoutVector& area, int height)>;
    void setBottomStrip(int height, const StripBuilder& build);
    void procPaint() override;

    Control::WidgetHostControl& host() { return *host_; }

private:
    LayoutVector root_;
    std::unique_ptr<Control::WidgetHostControl> host_;
    std::unique_ptr<WindowControl> strip_;
};

} // namespace Window
