// The segmented gauge that shows and sets the timeline zoom: point at a segment, drag
// along it or turn the wheel. It asks the owner through onZoomChange.
#pragma once

#include <functional>

#include "edit/FrameZoom.h"
#include "window/WindowControlRenderTarget.h"

namespace Control {

class ZoomGaugeControl : public Window::WindowControlRenderTarget {
public:
    ZoomGaugeControl(Window::LayoutVector& area, int x, int y, int w, int h);
    ZoomGaugeControl(Window::WindowControl& parent, int x, int y, int w, int h);

    void procMove() override;
    void procLButtonDown(int x, int y) override;
    void procMouseMove(int x, int y) override;
    void procWheel(int x, int y, int delta) override;
    void procHover() override;
    void procMouseEnter() override { procPaint(); }
    void procMouseLeave() override { procPaint(); }
    void procCaptureLost() override { procPaint(); }
    void procPaint() override;

    void zoomAtPointer(int x);
    void applyZoom(int32_t value);

    Edit::FrameZoom zoom;
    int segmentCount = 0;
    int segmentWidth = 1;
    int leftMargin = 0;
    int litSegments = 0;
    std::function<void(ZoomGaugeControl&, const Edit::FrameZoom&)> onZoomChange;
};

} // namespace Control
