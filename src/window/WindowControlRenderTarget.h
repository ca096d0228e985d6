// A control that draws itself on its window's render target.
#pragma once

#include <memory>

#include "window/RenderTarget.h"
#include "window/WindowControl.h"

namespace Window {

class WindowControlRenderTarget : public WindowControl {
public:
    using WindowControl::WindowControl;

    // Null while the control's window has no target (nothing is drawn then).
    RenderTarget* target() const { return RenderTarget::of(window); }
    uint32_t color(int brushId) const;
    // A drawing scope on the visible rectangle; null when there is nothing to draw.
    std::unique_ptr<Painter> beginDraw() const;
    // Text size in the font; 0 x 0 without a target.
    void measure(const std::wstring& text, const TextFormat& format, int& width, int& height) const;
    const TextFormat& controlFont() const;
    const TextFormat& editFont() const;
};

} // namespace Window
