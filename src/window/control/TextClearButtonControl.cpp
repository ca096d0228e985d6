// The clear button's showing, hit test and drawing.
#include "window/control/TextClearButtonControl.h"

#include "window/StyleBrushList.h"
#include "window/WindowMouseService.h"
#include "window/control/Glyph.h"

namespace Control {

using Window::StyleBrushList;

// Paints a text and, while the pointer is over the control, a clear button on top of its right
// end. Entering decides whether the button shows, moving tracks whether the pointer is on it, and
// a press counts only when both flags are set. canClear is asked on entry alone, so a changed
// answer takes effect at the next entry.
void TextClearButtonControl::procMouseEnter()
{
    if (onClear && (!canClear || canClear()))
        clearShown = true;
    procPaint();
}

void TextClearButtonControl::procMouseLeave()
{
    clearShown = false;
    overClear = false;
    procPaint();
}

void TextClearButtonControl::procMouseMove(int x, int)
{
    if (!clearShown)
        return;
    // x counts from the visible part, so the width clipped off at the left is added back first.
    // With a width of 200 and a height of 24 the hit area starts at 178, two pixels left of the
    // drawn box.
    bool over = x + visibleRect.x - fullRect.x >= fullRect.w - fullRect.h + 2;
    if (over != overClear) {
        overClear = over;
        procPaint();
    }
}

void TextClearButtonControl::procLButtonDown(int, int)
{
    if (!clearShown || !overClear)
        return;
    // Cleared before the callback runs, so a second press does nothing until the pointer enters
    // again.
    clearShown = false;
    procPaint();
    if (onClear)
        onClear();
}

void TextClearButtonControl::procHover()
{
    if (onHover)
        onHover();
}

void TextClearButtonControl::procPaint()
{
    auto painter = beginDraw();
    if (!painter)
        return;
    const Window::MouseRect& r = fullRect;
    if (backgroundBrush)
        painter->fillRect(visibleRect.x, visibleRect.y, visibleRect.w, visibleRect.h, color(backgroundBrush()));
    int tw = 0;
    int th = 0;
    measure(text, controlFont(), tw, th);
    painter->drawText(r.x, r.y + (r.h - th) / 2, r.w, th, text, color(StyleBrushList::Text), controlFont());
    if (clearShown) {
        Window::MouseRect box { r.x + r.w - r.h + 4, r.y + 2, r.h - 4, r.h - 4 };
        painter->fillRect(box.x, box.y, box.w, box.h,
            color(overClear ? StyleBrushList::ButtonBodyHover : StyleBrushList::ButtonBody));
        Glyph::close.fill(*painter, box.x, box.y, box.w, box.h, color(StyleBrushList::Text));
        painter->strokeRect(box.x, box.y, box.w, box.h, 1, color(StyleBrushList::Border));
    }
}

} // namespace Control
