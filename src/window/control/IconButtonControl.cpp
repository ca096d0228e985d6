// Icon button drawing: a plain one shows its glyph in the button colours on a
// transparent ground; a selected one is framed.
#include "window/control/IconButtonControl.h"

#include "window/StyleBrushList.h"

namespace Control {

using Window::StyleBrushList;

// Paints a button in up to three layers: ground, glyph, frame. procPaint opens a painter of its
// own and paint does the drawing, so a caller that already holds a painter can call paint
// directly. The glyph is kept as a plain pointer and must outlive the button; null draws none.
IconButtonControl::IconButtonControl(Window::LayoutVector& area, int x, int y, int w, int h, const Glyph* glyph_)
    : ButtonControl(area, x, y, w, h)
    , glyph(glyph_)
{
}

IconButtonControl::IconButtonControl(Window::WindowControl& parent, int x, int y, int w, int h, const Glyph* glyph_)
    : ButtonControl(parent, x, y, w, h)
    , glyph(glyph_)
{
}

void IconButtonControl::procPaint()
{
    if (auto painter = beginDraw())
        paint(*painter);
}

void IconButtonControl::paint(Window::Painter& painter)
{
    if (!canPaint())
        return;
    const Window::MouseRect& r = fullRect;
    std::optional<int> fill;
    if (selected || glyphBrush) {
        // With both brushes set, the fixed ground shows only at rest; hover or press brings in the
        // state brush.
        fill = backgroundBrush && glyphBrush && !hover && !pressed ? *backgroundBrush : stateBrush();
    } else if (backgroundBrush) {
        fill = *backgroundBrush;
    }
    if (fill)
        painter.fillRect(r.x, r.y, r.w, r.h, color(*fill));
    // The state brush colours the glyph only when it was not needed for the ground.
    int ink = glyphBrush ? *glyphBrush
        : selected       ? (enabled ? StyleBrushList::Text : StyleBrushList::TextDisable)
                         : stateBrush();
    if (glyph)
        glyph->fill(painter, r.x, r.y, r.w, r.h, color(ink));
    if (selected)
        painter.strokeRect(r.x, r.y, r.w, r.h, 2, color(StyleBrushList::Border));
}

} // namespace Control
