// The hosted widget laid over the pane's rectangle.
#include "window/WidgetPane.h"

#include "window/control/WidgetHostControl.h"

namespace Window {

WidgetPane::WidgetPane(
    WindowService& service, const wchar_t* title_, const char* section, Placement placement, int kind_, QWidget* widget)
    : WindowClient(service, title_, section, placement, kind_)
{
    root_.pane = this;
    root_.window = window;
    root_.sourceRect = &rectangle;
    root_.clipRect = &rectangle;
    host_ = std::make_unique<Control::WidgetHostControl>(root_, 0, 0, 0, 0, widget);
}

WidgetPane::~WidgetPane() = default;

void WidgetPane::procMove() { root_.updateLayoutRect(); }

void WidgetPane::setVisible(bool visible)
{
    WindowClient::setVisible(visible);
    if (shown)
        shown(visible);
}

} // namespace Window
