// Colour swatch of the colour pane.
#include "ui/settings/EffectColorPreviewControl.h"

#include <algorithm>

#include "ui/settings/EffectColorSettingComponent.h"
#include "window/Painter.h"
#include "window/StyleBrushList.h"

namespace Component {

namespace {
uint32_t argb(float r, float g, float b)
{
    // Values outside 0 to 1 are clamped before rounding, so the three bytes stay in their own
    // places of the packed colour.
    auto byte = [](float v) { return uint32_t(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f); };
    return 0xff000000u | byte(r) << 16 | byte(g) << 8 | byte(b);
}
} // namespace

EffectColorPreviewControl::EffectColorPreviewControl(Window::LayoutVector& area, EffectColorSettingComponent& pane)
    : WindowControlRenderTarget(area, 0, 0, 1, 1)
    , pane_(pane)
{
}

// The small square begins at three quarters of the width and height: in a 62 pixel control at 46,
// leaving 16. It must follow a size change, since both the hit test and the painting use these two
// values.
void EffectColorPreviewControl::procMove()
{
    prevLeft = fullRect.w * 3 / 4;
    prevTop = fullRect.h * 3 / 4;
}

void EffectColorPreviewControl::procMouseMove(int x, int y)
{
    // Only the left and top edges are tested, as the small square reaches to the control's right
    // and bottom edges.
    const bool over = x >= prevLeft && y >= prevTop;
    if (over != hovered) {
        hovered = over;
        procPaint();
    }
}

void EffectColorPreviewControl::procMouseLeave()
{
    if (hovered) {
        hovered = false;
        procPaint();
    }
}

void EffectColorPreviewControl::procLButtonDown(int x, int y)
{
    // Updates hovered for the click's own position before it decides about the exchange.
    procMouseMove(x, y);
    if (hovered)
        pane_.swapColors();
}

void EffectColorPreviewControl::procPaint()
{
    auto painter = beginDraw();
    if (!painter)
        return;
    const Window::MouseRect& r = fullRect;
    const auto& now = pane_.current;
    const auto& before = pane_.previous;
    const float g0 = EffectColorSettingComponent::contrastGrey(now);
    // The large square stops 3 pixels short at the right and bottom, so the small one, drawn
    // later, juts out beyond it.
    painter->fillRect(r.x, r.y, r.w - 3, r.h - 3, argb(now.r, now.g, now.b));
    painter->strokeRect(r.x, r.y, r.w - 3, r.h - 3, 1, argb(g0, g0, g0));
    const int pw = r.w - prevLeft;
    const int ph = r.h - prevTop;
    const float g1 = EffectColorSettingComponent::contrastGrey(before);
    painter->fillRect(r.x + prevLeft, r.y + prevTop, pw, ph, argb(before.r, before.g, before.b));
    painter->strokeRect(r.x + prevLeft, r.y + prevTop, pw, ph, 2, argb(g1, g1, g1));
    // The hover frame lies one pixel inside the small square, the wider edge stroke beneath the
    // hover colour.
    if (hovered) {
        painter->strokeRect(
            r.x + prevLeft + 1, r.y + prevTop + 1, pw - 2, ph - 2, 3, color(Window::StyleBrushList::AnchorEdge));
        painter->strokeRect(
            r.x + prevLeft + 1, r.y + prevTop + 1, pw - 2, ph - 2, 2, color(Window::StyleBrushList::AnchorHover));
    }
}

} // namespace Component
