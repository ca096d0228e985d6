// The text-and-icon button: the icon square lies at the right end, as high as the button.
#include "window/control/TextIconButtonControl.h"

#include <algorithm>

#include "window/StyleBrushList.h"
#include "window/ToolTips.h"
#include "window/WindowMouseService.h"

namespace Control {

using Window::StyleBrushList;

namespace {
// The icon's picture lies this far inside its square.
constexpr int iconInset = 3;
} // namespace

TextIconButtonControl::TextIconButtonControl(Window::LayoutVector& area, int x, int y, int w, int h)
    : ButtonControl(area, x, y, w, h)
{
    initialize();
}

TextIconButtonControl::TextIconButtonControl(Window::WindowControl& parent, int x, int y, int w, int h)
    : ButtonControl(parent, x, y, w, h)
{
    initialize();
}

TextIconButtonControl::~TextIconButtonControl() = default;

void TextIconButtonControl::initialize()
{
    iconControl = std::make_unique<IconControl>(*this);
    updateLayout();
}

void TextIconButtonControl::updateLayout()
{
    ButtonControl::updateLayout();
    if (!iconControl)
        return;
    iconControl->iconRect
        = { visibleRect.x + visibleRect.w - visibleRect.h, visibleRect.y, visibleRect.h, visibleRect.h };
    iconControl->visible = visible && icon != nullptr;
}

void TextIconButtonControl::procPaint()
{
    auto painter = beginDraw();
    if (!painter)
        return;
    const Window::MouseRect& r = fullRect;
    painter->fillRect(r.x, r.y, r.w, r.h, color(stateBrush()));
    int tw = 0;
    int th = 0;
    measure(text, controlFont(), tw, th);
    // Centred in the part the icon leaves free, at the height a plain button puts its
    // text (so that a row of buttons reads on one line); a text too long for that part
    // ends in an ellipsis where the icon's picture begins (inset 3 in its square) rather
    // than running under it.
    const int free = icon ? r.w - r.h : r.w;
    const int x = std::max((free - tw) / 2, 3);
    const int room = icon ? free + iconInset - x : r.w - x;
    painter->drawElidedText(r.x + x, r.y + (r.h - th) / 2, std::max(0, room), th, text,
        color(enabled ? StyleBrushList::Text : StyleBrushList::TextDisable), controlFont());
    if (icon) {
        const Window::MouseRect& s = iconControl->iconRect;
        if (iconControl->hover) {
            int brush = !enabled       ? StyleBrushList::ButtonBodyDisable
                : iconControl->pressed ? StyleBrushList::ButtonBodyPress
                                       : StyleBrushList::ButtonBodyHover;
            painter->fillRect(s.x, s.y, s.w, s.h, color(brush));
        }
        painter->drawBitmap(s.x + iconInset, s.y + iconInset, s.w - 2 * iconInset, s.h - 2 * iconInset, *icon,
            iconControl->hover ? 1.0f : 0.7f);
    }
    painter->strokeRect(r.x, r.y, r.w, r.h, 2, color(StyleBrushList::Border));
}

TextIconButtonControl::IconControl::IconControl(TextIconButtonControl& owner)
    : WindowMouse(owner.window, &iconRect, owner.zOrder + 1)
    , owner_(owner)
{
}

void TextIconButtonControl::IconControl::procHover()
{
    if (!owner_.iconToolTip.empty())
        Window::ToolTips::showAtCursor(owner_.iconToolTip, -1);
}

void TextIconButtonControl::IconControl::procLButtonDown(int, int)
{
    pressed = true;
    mouseService->setDragMoved();
    if (owner_.onIconClick)
        owner_.onIconClick(owner_);
}

} // namespace Control
