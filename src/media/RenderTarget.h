// A rectangle of a window's shared drawing picture with its own origin: nested drawing
// scopes with clipping, and drawing operations in integer pixel coordinates. Panes and
// controls derive from it; off-screen pictures use DrawingTarget instead.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "platform/paint/Canvas.h"

namespace Media {

// The drawing state every drawer of one window shares: the window's picture and the
// count of open drawing scopes (drawing begins at the first and ends at the last).
struct RenderTargetWindow {
    Platform::Paint::Canvas* target = nullptr;
    int32_t nesting = 0;
};

class RenderTarget {
public:
    // A small vector glyph in fractions of a rectangle (x of its width, y of its height).
    struct Shape {
        struct Line {
            float x1, y1, x2, y2, width;
        };
        bool hasTriangle = false;
        Platform::Paint::Point triangle[3] {};
        std::vector<std::array<float, 4>> rectangles;
        std::vector<Line> lines;
    };

    struct DrawScope {
        RenderTarget* target = nullptr;
        int32_t x = 0, y = 0, width = 0, height = 0, originX = 0, originY = 0;
        bool clip = false;
    };

    explicit RenderTarget(RenderTargetWindow& window);

    int32_t x = 0, y = 0, width = 0, height = 0;
    int32_t originX = 0, originY = 0;

    // Opens a scope on the rectangle: absolute in the window's coordinates, else
    // relative to the current rectangle. A rectangle equal to the current one pushes
    // no clip.
    DrawScope beginDraw(int32_t left, int32_t top, int32_t right, int32_t bottom, bool absolute);
    void endDrawScope(const DrawScope& scope);
    void endDraw();

    void fillRectangle(float left, float top, float right, float bottom, Platform::Paint::Colour colour);
    void fillBounds(Platform::Paint::Colour colour);
    void drawRectangle(int32_t left, int32_t top, int32_t right, int32_t bottom, Platform::Paint::Colour colour,
        int32_t lineWidth, Platform::Paint::LineStyle style);
    void drawLine(int32_t x1, int32_t y1, int32_t x2, int32_t y2, Platform::Paint::Colour colour, int32_t lineWidth,
        Platform::Paint::LineStyle style);
    void drawBitmap(
        const Platform::Paint::Canvas& bitmap, int32_t left, int32_t top, int32_t right, int32_t bottom, float opacity);
    // Strokes the closed polygon through the points (at least one).
    void drawPath(const Platform::Paint::Point* points, int32_t count, Platform::Paint::Colour colour, float lineWidth,
        Platform::Paint::LineStyle style);
    void fillPath(const Platform::Paint::Point points[3], Platform::Paint::Colour colour);
    // The shape mapped by (sx × scaleX + x, sy × scaleY + y).
    void fillShape(
        const Shape& shape, float shapeX, float shapeY, float scaleX, float scaleY, Platform::Paint::Colour colour);

    RenderTargetWindow& getWindow() { return window; }
    // Opens one nesting level of the window's drawing without a scope of its own
    // (drawing begins only at the first level); endDraw closes it.
    void beginWindowDraw();

private:
    RenderTargetWindow& window;
};

} // namespace Media
