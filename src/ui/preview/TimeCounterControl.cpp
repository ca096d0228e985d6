/*
 * Paints a time code centred in a control whose width is fixed once, from a sample string measured
 * in the constructor, while the time is fetched through the value callback at each paint.
 */
#include "ui/preview/TimeCounterControl.h"

#include "foundation/StringHelper.h"
#include "window/StyleBrushList.h"

namespace Component {

namespace {
const std::wstring widestTime = L"00:00:00.00";
}

TimeCounterControl::TimeCounterControl(Window::WindowControl& parent, int x, const Window::TextFormat& font)
    : WindowControlRenderTarget(parent, x, 0, 0, 0)
    , font_(font)
{
    // As wide as "00:00:00.00" in the font, plus two pixels.
    int w = 0, h = 0;
    measure(widestTime, font_, w, h);
    layoutW = w + 2;
    updateLayout();
}

void TimeCounterControl::procPaint()
{
    auto painter = beginDraw();
    if (!painter)
        return;
    // The fill uses visibleRect but the centring uses fullRect, so the text's place does not
    // depend on how much shows.
    const Window::MouseRect& r = visibleRect;
    painter->fillRect(r.x, r.y, r.w, r.h, color(Window::StyleBrushList::Background));
    const std::wstring text = System::formatTimeCode(value ? value() : 0.0);
    int w = 0, h = 0;
    painter->measureText(text, font_, w, h);
    painter->drawText(fullRect.x + (fullRect.w - w) / 2, fullRect.y + (fullRect.h - h) / 2, w, h, text,
        color(Window::StyleBrushList::Text), font_);
}

} // namespace Component
