// The glyph table.
#include "media/ControlGlyphs.h"

#include <array>

namespace Media {
namespace {

using Shape = RenderTarget::Shape;
using Line = Shape::Line;

// Builds the table of button glyphs from triangles, lines and rectangles and hands out entries by
// number. Small helpers each fill one part of a Shape, makeGlyphs combines them, and get() builds
// the table on its first call and returns references into it. Coordinates are fractions of the
// button with y growing downward: triangleUp has its tip at 0.25 and its base at 0.7.
Shape triangle(Platform::Paint::Point a, Platform::Paint::Point b, Platform::Paint::Point c)
{
    Shape shape;
    shape.hasTriangle = true;
    shape.triangle[0] = a;
    shape.triangle[1] = b;
    shape.triangle[2] = c;
    return shape;
}

Shape lines(std::vector<Line> parts)
{
    Shape shape;
    shape.lines = std::move(parts);
    return shape;
}

Shape rectangles(std::vector<std::array<float, 4>> parts)
{
    Shape shape;
    shape.rectangles = std::move(parts);
    return shape;
}

// Each Glyph value has its assignment here; a new one without it would draw as a default Shape.
std::array<Shape, ControlGlyphs::count> makeGlyphs()
{
    std::array<Shape, ControlGlyphs::count> g;
    // Two chevrons pointing left, with tips at x 0.25 and 0.5. The first four values of a line are
    // its two end points.
    g[ControlGlyphs::fastBackward] = lines({ { 0.5f, 0.25f, 0.25f, 0.5f, 0.1f }, { 0.25f, 0.5f, 0.5f, 0.75f, 0.1f },
        { 0.75f, 0.25f, 0.5f, 0.5f, 0.1f }, { 0.5f, 0.5f, 0.75f, 0.75f, 0.1f } });
    g[ControlGlyphs::fastForward] = lines({ { 0.25f, 0.25f, 0.5f, 0.5f, 0.1f }, { 0.5f, 0.5f, 0.25f, 0.75f, 0.1f },
        { 0.5f, 0.25f, 0.75f, 0.5f, 0.1f }, { 0.75f, 0.5f, 0.5f, 0.75f, 0.1f } });
    g[ControlGlyphs::toStart] = triangle({ 0.25, 0.5 }, { 0.55, 0.2 }, { 0.55, 0.8 });
    // Added after the triangle, because assigning the triangle's Shape replaces the whole entry,
    // lines included.
    g[ControlGlyphs::toStart].lines = { { 0.5f, 0.5f, 0.82f, 0.5f, 0.1f }, { 0.22f, 0.22f, 0.22f, 0.78f, 0.1f } };
    // toStart mirrored about x = 0.5: the tip moves from 0.25 to 0.75 and the bar from 0.22 to
    // 0.78.
    g[ControlGlyphs::toEnd] = triangle({ 0.75, 0.5 }, { 0.45, 0.2 }, { 0.45, 0.8 });
    g[ControlGlyphs::toEnd].lines = { { 0.18f, 0.5f, 0.5f, 0.5f, 0.1f }, { 0.78f, 0.22f, 0.78f, 0.78f, 0.1f } };
    g[ControlGlyphs::play] = triangle({ 0.3, 0.2 }, { 0.3, 0.8 }, { 0.75, 0.5 });
    g[ControlGlyphs::stop] = rectangles({ { 0.25f, 0.25f, 0.75f, 0.75f } });
    g[ControlGlyphs::previousFrame] = triangle({ 0.6, 0.2 }, { 0.6, 0.8 }, { 0.2, 0.5 });
    // A rectangle is given by two opposite corners, so this bar spans x 0.7 to 0.8 and y 0.2 to
    // 0.8, behind the triangle's base at 0.6.
    g[ControlGlyphs::previousFrame].rectangles = { { 0.7f, 0.2f, 0.8f, 0.8f } };
    g[ControlGlyphs::nextFrame] = triangle({ 0.4, 0.2 }, { 0.4, 0.8 }, { 0.8, 0.5 });
    g[ControlGlyphs::nextFrame].rectangles = { { 0.2f, 0.2f, 0.3f, 0.8f } };
    g[ControlGlyphs::pause] = lines({ { 0.35f, 0.28f, 0.35f, 0.72f, 0.1f }, { 0.65f, 0.28f, 0.65f, 0.72f, 0.1f } });
    g[ControlGlyphs::plus] = lines({ { 0.5f, 0.28f, 0.5f, 0.72f, 0.1f }, { 0.28f, 0.5f, 0.72f, 0.5f, 0.1f } });
    g[ControlGlyphs::minus] = lines({ { 0.28f, 0.5f, 0.72f, 0.5f, 0.1f } });
    // The tab ends at x 0.5, where the top edge drops to 0.38; the last three strokes are the
    // right side, the bottom and the left side.
    g[ControlGlyphs::folder] = lines({ { 0.18f, 0.28f, 0.4f, 0.3f, 0.1f }, { 0.4f, 0.28f, 0.5f, 0.38f, 0.1f },
        { 0.5f, 0.38f, 0.82f, 0.38f, 0.1f }, { 0.82f, 0.38f, 0.82f, 0.72f, 0.1f }, { 0.18f, 0.72f, 0.82f, 0.72f, 0.1f },
        { 0.18f, 0.28f, 0.18f, 0.72f, 0.1f } });
    // A shaft and two strokes from the tip, each going back 0.2 on both axes; the other arrows
    // follow the same measure.
    g[ControlGlyphs::arrowRight] = lines(
        { { 0.25f, 0.5f, 0.75f, 0.5f, 0.1f }, { 0.75f, 0.5f, 0.55f, 0.3f, 0.1f }, { 0.75f, 0.5f, 0.55f, 0.7f, 0.1f } });
    g[ControlGlyphs::arrowUp] = lines(
        { { 0.5f, 0.25f, 0.5f, 0.75f, 0.1f }, { 0.5f, 0.25f, 0.3f, 0.45f, 0.1f }, { 0.5f, 0.25f, 0.7f, 0.45f, 0.1f } });
    g[ControlGlyphs::arrowLeft] = lines(
        { { 0.25f, 0.5f, 0.75f, 0.5f, 0.1f }, { 0.25f, 0.5f, 0.45f, 0.3f, 0.1f }, { 0.25f, 0.5f, 0.45f, 0.7f, 0.1f } });
    // Four squares with sides of 0.3, a gap of 0.1 between them and a margin of 0.15.
    g[ControlGlyphs::grid] = rectangles({ { 0.15f, 0.15f, 0.45f, 0.45f }, { 0.55f, 0.55f, 0.85f, 0.85f },
        { 0.15f, 0.55f, 0.45f, 0.85f }, { 0.55f, 0.15f, 0.85f, 0.45f } });
    g[ControlGlyphs::close] = lines({ { 0.3f, 0.3f, 0.7f, 0.7f, 0.15f }, { 0.3f, 0.7f, 0.7f, 0.3f, 0.15f } });
    g[ControlGlyphs::triangleUp] = triangle({ 0.2, 0.7 }, { 0.8, 0.7 }, { 0.5, 0.25 });
    g[ControlGlyphs::triangleLeft] = triangle({ 0.7, 0.2 }, { 0.7, 0.8 }, { 0.25, 0.5 });
    return g;
}

} // namespace

const RenderTarget::Shape& ControlGlyphs::get(Glyph glyph)
{
    // A function-local static is built once even when several threads call first together, and the
    // references stay valid until the program ends.
    static const std::array<Shape, count> glyphs = makeGlyphs();
    // Passing count itself, or anything above it, throws std::out_of_range.
    return glyphs.at(static_cast<size_t>(glyph));
}

} // namespace Media
