// Label drawing.
#include "window/control/TextControl.h"

#include "foundation/TranslateService.h"
#include "window/StyleBrushList.h"
#include "window/WindowMouseService.h"

namespace Control {

// Draws a text that takes no mouse input: both constructors store the text and alignment, then
// take the control off the mouse service. Painting picks the font, measures the text as it will be
// shown, places it by the alignment and lays it over the optional background, with the optional
// frame last.
TextControl::TextControl(
    Window::LayoutVector& area, int x, int y, int w, int h, const std::wstring& text_, int alignment_)
    : WindowControlRenderTarget(area, x, y, w, h)
    , text(text_)
    , alignment(alignment_)
    , textBrush(Window::StyleBrushList::Text)
{
    leaveInput();
}

TextControl::TextControl(
    Window::WindowControl& parent, int x, int y, int w, int h, const std::wstring& text_, int alignment_)
    : WindowControlRenderTarget(parent, x, y, w, h)
    , text(text_)
    , alignment(alignment_)
    , textBrush(Window::StyleBrushList::Text)
{
    leaveInput();
}

// A label never gets mouse input.
void TextControl::leaveInput() { mouseService->removeMouse(this); }

void TextControl::procPaint()
{
    auto painter = beginDraw();
    if (!painter)
        return;
    const Window::TextFormat& format = font ? *font : controlFont();
    const Window::MouseRect& r = fullRect;
    // The frame is stroked 2 wide, so the text origin moves in by as much.
    int m = frameBrush ? 2 : 0;
    // Translated before measuring, so centring uses the width of the words shown; the stored text
    // stays untranslated for the next language switch.
    const std::wstring text = builtIn ? Translate::TranslateService::translateShown(this->text) : this->text;
    int tw = 0;
    int th = 0;
    measure(text, format, tw, th);
    int x = m;
    int y = m;
    if (alignment == 0 || alignment == 1 || alignment == 2)
        y = m + (r.h - th) / 2;
    if (alignment == 1)
        x = m + (r.w - tw) / 2;
    if (backgroundBrush)
        painter->fillRect(visibleRect.x, visibleRect.y, visibleRect.w, visibleRect.h, color(*backgroundBrush));
    // The cut text ends 4 pixels before the right edge. The other alignments get a box at least
    // one line high, even in a label lower than its font: height 10 with a line of 16 gives y = -3
    // and a box of 16, not 13.
    if (alignment == 2)
        painter->drawElidedText(r.x + x, r.y + y, std::max(0, r.w - 4 - x), th, text, color(textBrush), format);
    else
        painter->drawText(
            r.x + x, r.y + y, std::max(0, r.w - x), std::max(th, r.h - y), text, color(textBrush), format);
    if (frameBrush)
        painter->strokeRect(r.x, r.y, r.w, r.h, 2, color(*frameBrush));
}

} // namespace Control
