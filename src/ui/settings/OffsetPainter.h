// A painter that draws through another one moved by an offset: drawing code that works
// in window coordinates can draw inside a clipped scope whose origin is elsewhere.
#pragma once

#include "window/Painter.h"

namespace Component {

class OffsetPainter : public Window::Painter {
public:
    // dx, dy are added to every coordinate before it reaches target.
    OffsetPainter(Window::Painter& target, int dx, int dy)
        : target_(target)
        , dx_(dx)
        , dy_(dy)
    {
    }
    void fillRect(int x, int y, int w, int h, uint32_t argb) override
    {
        target_.fillRect(x + dx_, y + dy_, w, h, argb);
    }
    void drawText(
        int x, int y, int w, int h, const std::wstring& text, uint32_t argb, const Window::TextFormat& format) override
    {
        target_.drawText(x + dx_, y + dy_, w, h, text, argb, format);
    }
    void measureText(const std::wstring& text, const Window::TextFormat& format, int& width, int& height) override
    {
        target_.measureText(text, format, width, height);
    }

private:
    Window::Painter& target_;
    int dx_;
    int dy_;
};

} // namespace Component
