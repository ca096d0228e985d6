// The time ruler above the object area: ticks, time labels, the frame-range selection band
// and the cursor. Presses and the wheel go on to the object area.
#pragma once

#include <functional>
#include <string>

#include "window/Painter.h"
#include "window/WindowControl.h"

namespace Window {
class BaseMenu;
class Canvas;
class StyleBrushList;
}

namespace Component {

class TimelineView;

class TimeGaugeControl : public Window::WindowControl {
public:
    TimeGaugeControl(Window::LayoutVector& area, int x, int y, int w, int h, TimelineView& view,
        Window::StyleBrushList& brushes, Window::TextFormat format);

    // "hh:mm:ss.cc" of a frame at a frame rate of rate / scale.
    static std::wstring formatLabel(int64_t frame, int rate, int scale);
    // Pixels between ticks for the display scale, and frames per tick at a zoom.
    static int64_t framesPerTick(double displayScale, int zoom);

    void paint(Window::Canvas& canvas, int width, int height) const;
    void procPaint() override;
    void procLButtonDown(int x, int y) override;
    void procRButtonDown(int x, int y) override;
    void procWheel(int x, int y, int delta) override;
    void procContextMenu(int x, int y) override;
    void procDrag(int x, int y) override;
    bool procDragKey(int key) override;
    void procDragCancel() override;
    void procHoldRelease() override;
    void procCaptureLost() override;

    // The object area, which performs what a press on the ruler does.
    Window::WindowControl* pressTarget = nullptr;
    double displayScale = 1.0;
    // The pane's option items, appended to the ruler's menu.
    std::function<void(Window::BaseMenu& menu)> addOptionItems;

private:
    int dx() const { return fullRect.x - pressTarget->fullRect.x; }
    int dy() const { return fullRect.y - pressTarget->fullRect.y; }

    bool forwarding_ = false;
    TimelineView& view_;
    Window::StyleBrushList& brushes_;
    Window::TextFormat format_;
};

} // namespace Component
