// What the toolkit's drawing code asks of a window's drawing surface, so that the same
// code draws on a window and, in tests, into a recording.
#pragma once

#include <cstdint>
#include <string>

namespace Window {

struct TextFormat {
    std::wstring family;
    int pixelSize = 12;
};

// A picture a control draws: premultiplied 0xAARRGGBB pixels, row by row from the top.
struct Bitmap {
    int width = 0;
    int height = 0;
    const uint32_t* pixels = nullptr;
};

class Painter {
public:
    virtual ~Painter() = default;
    virtual void fillRect(int x, int y, int w, int h, uint32_t argb) = 0;
    // Draws the text with its top-left at x, y, clipped to the box w x h.
    virtual void drawText(int x, int y, int w, int h, const std::wstring& text, uint32_t argb, const TextFormat& format)
        = 0;
    virtual void measureText(const std::wstring& text, const TextFormat& format, int& width, int& height) = 0;

    // The shapes of the drawn controls. A recording that only checks boxes and texts
    // may leave them out; the surface draws them all.
    virtual void drawLine(float, float, float, float, float /*width*/, uint32_t) { }
    virtual void fillPolygon(const float* /*xy*/, int /*points*/, uint32_t) { }
    virtual void fillEllipse(float, float, float, float, uint32_t) { }
    virtual void drawBitmap(int, int, int, int, const Bitmap&, float /*opacity*/) { }
    // The text cut to the box width with an ellipsis when it does not fit.
    virtual void drawElidedText(
        int x, int y, int w, int h, const std::wstring& text, uint32_t argb, const TextFormat& format)
    {
        drawText(x, y, w, h, text, argb, format);
    }
    // A rectangle outline of the given width inside the box.
    void strokeRect(int x, int y, int w, int h, int width, uint32_t argb)
    {
        fillRect(x, y, w, width, argb);
        fillRect(x, y + h - width, w, width, argb);
        fillRect(x, y + width, width, h - 2 * width, argb);
        fillRect(x + w - width, y + width, width, h - 2 * width, argb);
    }
};

} // namespace Window
