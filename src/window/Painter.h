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

class Painter {
public:
    virtual ~Painter() = default;
    virtual void fillRect(int x, int y, int w, int h, uint32_t argb) = 0;
    // Draws the text with its top-left at x, y, clipped to the box w x h.
    virtual void drawText(int x, int y, int w, int h, const std::wstring& text, uint32_t argb, const TextFormat& format)
        = 0;
    virtual void measureText(const std::wstring& text, const TextFormat& format, int& width, int& height) = 0;
};

} // namespace Window
