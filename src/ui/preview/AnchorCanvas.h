// Preview::AnchorCanvas: the drawing the anchor overlay needs (strokes, discs, polygons
// and marker icons), so that the same overlay code draws on the view and, in tests,
// into a recording.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "ui/preview/AnchorItem.h"

namespace Preview {

// A style brush by name, or a straight colour when the name is empty.
struct Brush {
    std::string name;
    std::array<float, 4> colour {};
};

class AnchorCanvas {
public:
    virtual ~AnchorCanvas() = default;
    virtual void line(Point2 a, Point2 b, const Brush& brush, float width, bool dashed) = 0;
    virtual void circle(Point2 centre, float radius, const Brush& brush, float width, bool dashed) = 0;
    virtual void disc(Point2 centre, float radius, const Brush& brush) = 0;
    virtual void polygon(const std::vector<Point2>& points, const Brush& brush, float width, bool dashed) = 0;
    virtual void rectangle(Point2 topLeft, Point2 bottomRight, const Brush& brush, float width) = 0;
    virtual void fillRectangle(Point2 topLeft, Point2 bottomRight, const Brush& brush) = 0;
    // One of the marker icons (0 to 4) stretched into the box.
    virtual void icon(int image, Point2 topLeft, Point2 bottomRight) = 0;
};

} // namespace Preview
