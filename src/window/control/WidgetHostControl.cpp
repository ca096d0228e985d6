// Keeping a hosted widget over the control's rectangle in the pane's window.
#include "window/control/WidgetHostControl.h"

#include <QWidget>

#include "platform/gui/Surface.h"
#include "window/WindowMouseService.h"

namespace Control {

WidgetHostControl::WidgetHostControl(Window::LayoutVector& area, int x, int y, int w, int h, QWidget* hosted)
    : WindowControl(area, x, y, w, h)
    , widget_(hosted)
{
    // The widget takes its own mouse input.
    mouseService->removeMouse(this);
}

WidgetHostControl::~WidgetHostControl()
{
    if (!widget_)
        return;
    widget_->hide();
    widget_->setParent(nullptr);
}

void WidgetHostControl::procMove()
{
    if (!widget_)
        return;
    if (!visible || fullRect.w <= 0 || fullRect.h <= 0 || !window) {
        widget_->hide();
        return;
    }
    auto* host = static_cast<QWidget*>(window->nativeHandle());
    if (widget_->parentWidget() != host)
        widget_->setParent(host);
    // Client coordinates of the pane's window to the host widget's.
    int sx = fullRect.x;
    int sy = fullRect.y;
    window->clientToScreen(sx, sy);
    const QPoint local = host->mapFromGlobal(QPoint(sx, sy));
    widget_->setGeometry(local.x(), local.y(), fullRect.w, fullRect.h);
    widget_->show();
    widget_->raise();
}

} // namespace Control
