// The colour circle of the colour pane: a hue ring and, inside it, a square in which
// saturation runs left to right and value bottom to top for the pane's hue. Dragging on
// the ring sets the hue, in the square saturation and value; one drag is one undo step.
// The picture is cached and built again only when its size or the hue changes.
#pragma once

#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

#include "window/WindowControlRenderTarget.h"

namespace Component {

class EffectColorSettingComponent;

class EffectColorCircleControl : public Window::WindowControlRenderTarget {
public:
    // Sizes in pixels: ring diameter d (0 when the control is too small), ring width r,
    // square side q and its offset o inside the ring, the ring's top-left in the control.
    struct Geometry {
        int d = 0;
        int r = 0;
        int q = 0;
        int o = 0;
        int lx = 0;
        int ly = 0;
    };
    enum Part { none = 0, ring = 1, square = 2 };

    static Geometry layout(int w, int h);
    // The part a point of the control hovers: within 8 pixels of the ring band or the
    // square, the nearer one (the square on a tie).
    static Part hitTest(const Geometry& g, int x, int y);
    // The hue a point of the ring stands for, turned by the base angle (degrees); nothing
    // at the exact centre.
    static std::optional<float> ringHue(const Geometry& g, int x, int y, float baseAngle);
    // Saturation and value of a point of the square, each limited to 0..1.
    static std::pair<float, float> squareValues(const Geometry& g, int x, int y);
    // The picture: d x d pixels, bytes R, G, B, A with premultiplied alpha, rounded to the
    // nearest byte with ties to even.
    static std::vector<uint8_t> buildImage(const Geometry& g, float hue, float baseAngle);
    // Rounds to the nearest integer, ties to even.
    static float roundEven(float value);

    EffectColorCircleControl(Window::LayoutVector& area, EffectColorSettingComponent& pane);
    ~EffectColorCircleControl() override;

    void procMouseMove(int x, int y) override;
    void procDrag(int dx, int dy) override;
    void procLButtonDown(int x, int y) override;
    void procLButtonUp(int x, int y) override;
    void procMouseLeave() override;
    void procCaptureLost() override;
    void procDragCancel() override;
    void procPaint() override;
    void procMove() override;

    // Sets hue, or saturation and value, from a point of the control and applies it.
    void dragTo(int x, int y);
    void endDrag();
    // Builds the picture again when the size or the hue changed.
    void updateBitmap();
    // The next paint builds the picture anew (the base angle changed).
    void invalidate() { cachedHue = -1.0f; }

    Geometry geometry;
    Part dragPart = none;
    Part hoverPart = none;
    float cachedHue = -1.0f;
    std::vector<uint8_t> image;

private:
    EffectColorSettingComponent& pane_;
    std::vector<uint32_t> pixels_; // the picture as the painter draws it
    int imageSize_ = 0;
    int pressX_ = 0;
    int pressY_ = 0;
    int lastX_ = -1;
    int lastY_ = -1;
};

} // namespace Component
