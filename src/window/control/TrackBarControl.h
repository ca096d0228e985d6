// The horizontal position bar of the player navigation: integer positions with a
// draggable thumb and two marked ranges. A user's move only asks the owner
// (onPositionRequest); the owner stores the position it accepts.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>

#include "window/WindowControlRenderTarget.h"
#include "window/control/ThumbMouse.h"

namespace Control {

class TrackBarControl : public Window::WindowControlRenderTarget {
public:
    // The bar fills the parent's height.
    TrackBarControl(Window::WindowControl& parent, int x, int w);
    TrackBarControl(Window::LayoutVector& area, int x, int y, int w, int h);
    ~TrackBarControl() override;

    void setRange(int32_t maximumValue);
    void storePosition(int32_t value);
    void setSelection(int32_t start, int32_t end);
    void setSecondRange(int32_t start, int32_t end);
    // A user's request; clamped, and only when it differs from the position.
    void setPosition(int32_t requested);
    void updateGeometry();

    void procMove() override { updateGeometry(); }
    void procLButtonDown(int x, int y) override;
    void procPaint() override;

    class BarMouse : public ThumbMouse<TrackBarControl> {
    public:
        using ThumbMouse::ThumbMouse;
        void procLButtonDown(int x, int y) override;
        void procDrag(int dx, int dy) override;
    };

    int32_t minimum = 0;
    int32_t maximum = 0;
    int32_t position = 0;
    int32_t range1Start = 0, range1End = 0;
    int32_t range2Start = 0, range2End = 0;
    int32_t trackLength = 0;
    float thumbHalfWidth = 3.0f;
    float markerSize = 0.0f;
    float positionFraction = 0.0f;
    float thumbX = 0.0f;
    int32_t positionAtPress = 0;
    float range1X[2] {};
    float range2X[2] {};
    std::function<void(TrackBarControl&, int32_t)> onPositionRequest;
    std::unique_ptr<BarMouse> thumb;

private:
    void initialize();
    float fraction(int32_t value) const;
};

} // namespace Control
