// A CPU picture that 2-D drawing paints on: premultiplied half-float RGBA (the working
// format of GPU images, so its rows upload unchanged) or an 8-bit alpha mask.
#pragma once

#include <cstdint>
#include <memory>

#include "platform/paint/Path.h"

namespace Platform::Paint {

enum class CanvasFormat { colour, mask };

// Straight (not premultiplied) colour, each channel 0 to 1.
struct Colour {
    float r = 0, g = 0, b = 0, a = 1;
};

enum class LineStyle { flat, round, bevel };

// Drawing opens no scope of its own: every call paints at once, anti-aliased.
class Canvas {
public:
    // Throws std::runtime_error naming the size when the pixels cannot be allocated.
    Canvas(uint32_t width, uint32_t height, CanvasFormat format);
    ~Canvas();
    Canvas(Canvas&&) noexcept;
    Canvas& operator=(Canvas&&) noexcept;

    uint32_t width() const;
    uint32_t height() const;
    CanvasFormat format() const;

    // A painting session keeps one painter open over many drawing calls (starting a
    // painter on a large picture costs more than drawing a glyph). Calls nest.
    void beginPaint();
    void endPaint();

    // Inside a painting session: drawing is limited to the rectangle (aliased edges)
    // until the matching popClip.
    void pushClip(double left, double top, double right, double bottom);
    void popClip();

    // Every pixel becomes the colour (premultiplied on the way in).
    void clear(Colour colour);
    void fillRect(double left, double top, double right, double bottom, Colour colour);
    void fillPath(const Path& path, Colour colour);
    void strokePath(const Path& path, Colour colour, double width, LineStyle style);
    // One copy of an outlined shape: shifted by (dx, dy), its outline stroked in the
    // edge colour, then filled in the fill colour.
    struct OutlinedLayer {
        double dx, dy;
        Colour edge;
        Colour fill;
    };
    // The layers in order (a shadow before the shape itself); the outline is worked out
    // once for all of them. No stroke when edgeWidth is 0.
    void drawOutlined(
        const Path& path, double edgeWidth, LineStyle style, const OutlinedLayer* layers, size_t layerCount);
    // Draws the whole source scaled into the rectangle.
    void drawCanvas(
        const Canvas& source, double left, double top, double right, double bottom, float opacity, bool smooth);
    // Replaces the pixels at (0, 0) with the source's box (x, y, width, height); the
    // part outside the source becomes transparent.
    void copyFrom(const Canvas& source, int32_t x, int32_t y);
    // Draws a picture of straight RGBA8 pixels (a glyph image, an SVG rendering) at (x, y).
    void drawRgba8(const uint8_t* pixels, uint32_t width, uint32_t height, double x, double y);

    // Rows of pixels as they upload: 8 bytes a pixel (colour) or 1 byte (mask).
    const uint8_t* bits() const;
    uint32_t pitch() const;

    struct Image;
    Image& image();
    const Image& image() const;

private:
    std::unique_ptr<Image> picture;
};

} // namespace Platform::Paint
