// Drawing helpers of the drawn controls.
#include "window/WindowControlRenderTarget.h"

namespace Window {
namespace {
// Passes colour, font, measuring and drawing requests to the render target of the control's
// window, looked up anew on each call, with plain defaults while there is none. This font then
// stands in for both the control and the edit font.
const TextFormat fallbackFont { L"Noto Sans CJK JP", 13 };
}

uint32_t WindowControlRenderTarget::color(int brushId) const
{
    RenderTarget* t = target();
    return t ? t->color(brushId) : 0;
}

std::unique_ptr<Painter> WindowControlRenderTarget::beginDraw() const
{
    RenderTarget* t = target();
    // A hidden or fully clipped control gets null too, so callers must test the result before
    // drawing.
    if (!t || !canPaint())
        return nullptr;
    return t->beginDraw(visibleRect);
}

void WindowControlRenderTarget::measure(
    const std::wstring& text, const TextFormat& format, int& width, int& height) const
{
    width = height = 0;
    if (RenderTarget* t = target())
        t->measureText(text, format, width, height);
}

const TextFormat& WindowControlRenderTarget::controlFont() const
{
    RenderTarget* t = target();
    return t ? t->controlFont : fallbackFont;
}

const TextFormat& WindowControlRenderTarget::editFont() const
{
    RenderTarget* t = target();
    return t ? t->editFont : fallbackFont;
}

} // namespace Window
