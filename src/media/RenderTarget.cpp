// Nested drawing on a window's picture.
#include "media/RenderTarget.h"

namespace Media {

using Platform::Paint::Point;

// Draws into a window's shared picture through nested rectangles. Each beginDraw raises the shared
// nesting count, returns the previous rectangle and origin in a DrawScope, and moves the object to
// the new rectangle; endDrawScope puts the old values back, so scopes must close in reverse order
// of opening. Painting starts when the count leaves zero and ends when it returns there. The
// drawing calls add the origin to their coordinates and use window.target without a null check, so
// they need a picture, whereas opening and closing scopes works without one.
RenderTarget::RenderTarget(RenderTargetWindow& targetWindow)
    : window(targetWindow)
{
}

void RenderTarget::beginWindowDraw()
{
    // The count rises even with no picture, which keeps every later endDraw balanced.
    if (window.nesting++ == 0 && window.target)
        window.target->beginPaint();
}

RenderTarget::DrawScope RenderTarget::beginDraw(int32_t left, int32_t top, int32_t right, int32_t bottom, bool absolute)
{
    // Comes first so that painting has begun before a clip is pushed.
    beginWindowDraw();
    // Saves the state before it is overwritten; clip stays false until the end, so the early
    // return below leaves endDrawScope nothing to pop.
    DrawScope scope { this, x, y, width, height, originX, originY, false };
    const int32_t newWidth = right - left;
    const int32_t newHeight = bottom - top;
    if (absolute) {
        const bool same = left == x && top == y && newWidth == width && newHeight == height;
        x = left;
        y = top;
        width = newWidth;
        height = newHeight;
        // The origin is set even when the rectangle is unchanged, since it is not part of the
        // comparison.
        originX = left;
        originY = top;
        if (same)
            return scope;
    } else {
        // Offsets count from the saved rectangle's corner: with x = 100, left = 10 and right = 60,
        // the new x is 110 and the width 50.
        x = scope.x + left;
        y = scope.y + top;
        width = newWidth;
        height = newHeight;
        originX = x;
        originY = y;
    }
    if (window.target)
        window.target->pushClip(x, y, x + width, y + height);
    scope.clip = true;
    return scope;
}

void RenderTarget::endDrawScope(const DrawScope& scope)
{
    // The clip is popped before endDraw, which may end painting.
    if (scope.clip && window.target)
        window.target->popClip();
    x = scope.x;
    y = scope.y;
    width = scope.width;
    height = scope.height;
    originX = scope.originX;
    originY = scope.originY;
    endDraw();
}

void RenderTarget::endDraw()
{
    if (--window.nesting == 0 && window.target)
        window.target->endPaint();
}

void RenderTarget::fillRectangle(float left, float top, float right, float bottom, Platform::Paint::Colour colour)
{
    window.target->fillRect(left + originX, top + originY, right + originX, bottom + originY, colour);
}

void RenderTarget::fillBounds(Platform::Paint::Colour colour)
{
    // x and y are already window coordinates, so no origin is added.
    window.target->fillRect(x, y, x + width, y + height, colour);
}

void RenderTarget::drawRectangle(int32_t left, int32_t top, int32_t right, int32_t bottom,
    Platform::Paint::Colour colour, int32_t lineWidth, Platform::Paint::LineStyle style)
{
    Platform::Paint::Path path;
    // Half a pixel inward puts a one-pixel outline on pixel centres inside the rectangle: 0 to 10
    // strokes from 0.5 to 9.5, so right and bottom are exclusive.
    const double l = left + 0.5 + originX;
    const double t = top + 0.5 + originY;
    const double r = right - 0.5 + originX;
    const double b = bottom - 0.5 + originY;
    path.moveTo({ l, t });
    path.lineTo({ r, t });
    path.lineTo({ r, b });
    path.lineTo({ l, b });
    path.close();
    window.target->strokePath(path, colour, lineWidth, style);
}

void RenderTarget::drawLine(int32_t x1, int32_t y1, int32_t x2, int32_t y2, Platform::Paint::Colour colour,
    int32_t lineWidth, Platform::Paint::LineStyle style)
{
    Platform::Paint::Path path;
    // Both ends move by +0.5, so unlike drawRectangle the end coordinate names the pixel the line
    // reaches.
    path.moveTo({ x1 + 0.5 + originX, y1 + 0.5 + originY });
    path.lineTo({ x2 + 0.5 + originX, y2 + 0.5 + originY });
    window.target->strokePath(path, colour, lineWidth, style);
}

void RenderTarget::drawBitmap(
    const Platform::Paint::Canvas& bitmap, int32_t left, int32_t top, int32_t right, int32_t bottom, float opacity)
{
    window.target->drawCanvas(bitmap, left + originX, top + originY, right + originX, bottom + originY, opacity, true);
}

void RenderTarget::drawPath(const Point* points, int32_t count, Platform::Paint::Colour colour, float lineWidth,
    Platform::Paint::LineStyle style)
{
    // Guards the read of points[0].
    if (count < 1)
        return;
    Platform::Paint::Path path;
    path.moveTo({ points[0].x + originX, points[0].y + originY });
    for (int32_t i = 1; i < count; ++i)
        path.lineTo({ points[i].x + originX, points[i].y + originY });
    path.close();
    window.target->strokePath(path, colour, lineWidth, style);
}

void RenderTarget::fillPath(const Point points[3], Platform::Paint::Colour colour)
{
    Platform::Paint::Path path;
    path.moveTo({ points[0].x + originX, points[0].y + originY });
    path.lineTo({ points[1].x + originX, points[1].y + originY });
    path.lineTo({ points[2].x + originX, points[2].y + originY });
    path.close();
    window.target->fillPath(path, colour);
}

void RenderTarget::fillShape(
    const Shape& shape, float shapeX, float shapeY, float scaleX, float scaleY, Platform::Paint::Colour colour)
{
    // Gives coordinates before the origin is added, because fillPath adds it itself: sx = 0.5,
    // scaleX = 20 and shapeX = 4 give 14.
    const auto map = [&](double sx, double sy) { return Point { sx * scaleX + shapeX, sy * scaleY + shapeY }; };
    if (shape.hasTriangle) {
        const Point triangle[3] = { map(shape.triangle[0].x, shape.triangle[0].y),
            map(shape.triangle[1].x, shape.triangle[1].y), map(shape.triangle[2].x, shape.triangle[2].y) };
        fillPath(triangle, colour);
    }
    for (const auto& r : shape.rectangles) {
        const Point a = map(r[0], r[1]);
        const Point b = map(r[2], r[3]);
        window.target->fillRect(a.x + originX, a.y + originY, b.x + originX, b.y + originY, colour);
    }
    for (const Shape::Line& line : shape.lines) {
        const Point a = map(line.x1, line.y1);
        const Point b = map(line.x2, line.y2);
        Platform::Paint::Path path;
        path.moveTo({ a.x + originX, a.y + originY });
        path.lineTo({ b.x + originX, b.y + originY });
        // Thickness follows the vertical scale alone: width 0.1 at scaleY 20 is 2, whatever scaleX
        // is.
        window.target->strokePath(path, colour, line.width * scaleY, Platform::Paint::LineStyle::round);
    }
}

} // namespace Media
