// What a drawn control draws with on its window: the window's style colours and
// fonts, text measuring, and drawing scopes that present when the outermost one ends.
#pragma once

#include <memory>
#include <string>

#include "window/IconBitmapList.h"
#include "window/Painter.h"
#include "window/WindowMouse.h"

namespace Platform::Gui {
class Surface;
}

namespace Window {

class RenderTarget {
public:
    virtual ~RenderTarget() = default;

    // The colour of a style brush (StyleBrushList ids).
    virtual uint32_t color(int brushId) = 0;
    virtual void measureText(const std::wstring& text, const TextFormat& format, int& width, int& height) = 0;
    // A drawing scope clipped to clip, in window coordinates; it ends with the painter.
    virtual std::unique_ptr<Painter> beginDraw(const MouseRect& clip) = 0;

    // The style fonts "Control" and "EditControl".
    TextFormat controlFont { L"Noto Sans CJK JP", 13 };
    TextFormat editFont { L"Noto Sans CJK JP", 13 };
    // The window's icons, each decoded when a control first draws it.
    IconBitmapList icons;

    // The target drawing on a window; controls look theirs up by their window.
    static RenderTarget* of(Platform::Gui::Surface* window);
    // Null detaches the window's target.
    static void attach(Platform::Gui::Surface* window, RenderTarget* target);
};

} // namespace Window
