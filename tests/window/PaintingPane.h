// A pane for tests that lays out and paints the controls of its area with the window:
// docked, they draw on the main window, floating on the pane's own.
#pragma once

#include "window/LayoutVector.h"
#include "window/WindowClient.h"
#include "window/WindowControl.h"

namespace TestSupport {

class PaintingPane : public Window::WindowClient {
public:
    PaintingPane(Window::WindowService& service, const wchar_t* title, const char* section, int kind)
        : WindowClient(service, title, section, Placement { 0, 0, 1, 1, 4, true }, kind)
    {
        area.pane = this;
        area.window = window;
        area.clipRect = &rectangle;
        area.sourceRect = &rectangle;
    }
    // A docked pane, for tests that only need its area.
    explicit PaintingPane(Window::WindowService& service)
        : PaintingPane(service, L"Pane", "Window.pane", fixed)
    {
    }
    bool recreateInstance() override { return false; }
    void procMove() override { area.updateLayoutRect(); }
    void procPaint() override
    {
        for (size_t i = 0; i < area.controls.size(); ++i)
            area.controls[i]->procPaint();
    }

    Window::LayoutVector area;
};

} // namespace TestSupport
