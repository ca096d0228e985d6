// The hosted widget laid over the pane's rectangle, less the strip of drawn controls
// under it when there is one.
#include "window/WidgetPane.h"

#include <algorithm>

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

WidgetPane::~WidgetPane()
{
    // The drawn parts go before the area they are registered in, the last made first.
    while (!parts_.empty())
        parts_.pop_back();
}

void WidgetPane::setDrawnParts(int top, int bottom, const PartsBuilder& build)
{
    while (!parts_.empty())
        parts_.pop_back();
    host_->layoutY = std::max(top, 0);
    host_->layoutH = bottom > 0 ? -bottom : 0;
    if (build)
        parts_ = build(root_);
    root_.updateLayoutRect();
    procPaint();
}

void WidgetPane::procMove() { root_.updateLayoutRect(); }

void WidgetPane::procPaint()
{
    if (!parts_.empty())
        paintAreas(noFill, { &root_ });
}

void WidgetPane::setVisible(bool visible)
{
    WindowClient::setVisible(visible);
    if (shown)
        shown(visible);
}

} // namespace Window
