// Check buttons: toggle, background rule and tick mark.
#include "window/control/CheckButtonControl.h"

#include <algorithm>

#include "window/StyleBrushList.h"

namespace Control {

using Window::StyleBrushList;

// Keeps an on/off state and paints it as fill, content and frame, in that order. The toggle lives
// in the onClick handler that setClickCallback installs, so a button without that call does not
// change state. Derived classes replace only drawContent.
CheckButtonControl::CheckButtonControl(Window::LayoutVector& area, int x, int y, int w, int h)
    : ButtonControl(area, x, y, w, h)
    , backgroundBrush(StyleBrushList::Grouping)
{
}

CheckButtonControl::CheckButtonControl(Window::WindowControl& parent, int x, int y, int w, int h)
    : ButtonControl(parent, x, y, w, h)
    , backgroundBrush(StyleBrushList::Grouping)
{
}

void CheckButtonControl::setClickCallback(std::function<void(CheckButtonControl&)> callback)
{
    onCheck = std::move(callback);
    onClick = [this](ButtonControl&) {
        // The state flips before onCheck runs, so the callback reads the new value.
        on = !on;
        if (onCheck)
            onCheck(*this);
    };
}

void CheckButtonControl::procPaint()
{
    auto painter = beginDraw();
    if (!painter)
        return;
    const Window::MouseRect& r = fullRect;
    // An unframed button that is on keeps its background unless hovered or pressed; the provider,
    // when set, goes before the fixed brush.
    int fill = hover || pressed || (framed && on) ? stateBrush()
        : backgroundProvider                      ? backgroundProvider()
                                                  : backgroundBrush;
    painter->fillRect(r.x, r.y, r.w, r.h, color(fill));
    drawContent(*painter);
    if (framed)
        painter->strokeRect(r.x, r.y, r.w, r.h, 2, color(StyleBrushList::Border));
}

void CheckButtonControl::drawContent(Window::Painter& painter)
{
    if (!on)
        return;
    // The tick scales with the shorter side: a 20 by 40 button gives m = 20, with corners at (4,
    // 10), (8, 15) and (16, 5).
    float m = float(std::min(fullRect.w, fullRect.h));
    float x = float(fullRect.x);
    float y = float(fullRect.y);
    uint32_t ink = color(StyleBrushList::Text);
    painter.drawLine(x + 0.2f * m, y + 0.5f * m, x + 0.4f * m, y + 0.75f * m, 0.11f * m, ink);
    painter.drawLine(x + 0.4f * m, y + 0.75f * m, x + 0.8f * m, y + 0.25f * m, 0.11f * m, ink);
}

} // namespace Control
