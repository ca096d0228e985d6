// A control that shows a widget made elsewhere (a pane drawn by the toolkit's host
// rather than by the toolkit) over its rectangle. The widget becomes a child of the
// pane's window, docked or floating, and follows the control's place and visibility;
// it is handed back parentless when the control goes, so rebuilding the pane's window
// never destroys it.
#pragma once

#include "window/WindowControl.h"

class QWidget;

namespace Control {

class WidgetHostControl : public Window::WindowControl {
public:
    // widget: not owned; it must outlive the control.
    WidgetHostControl(Window::LayoutVector& area, int x, int y, int w, int h, QWidget* widget);
    ~WidgetHostControl() override;

    void procPaint() override { }
    void procMove() override;

private:
    QWidget* widget_;
};

} // namespace Control
