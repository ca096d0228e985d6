// Receivers register at construction and leave every role they hold when they go.
#include "window/WindowMouse.h"

#include "window/WindowMouseService.h"

namespace Window {

WindowMouse::WindowMouse(Platform::Gui::Surface* window_, MouseRect* rect_, int zOrder_)
    : mouseService(&WindowMouseService::instance())
    , rect(rect_)
    , zOrder(zOrder_)
    , window(window_)
{
    mouseService->addMouse(this);
}

WindowMouse::~WindowMouse() { mouseService->removeMouse(this); }

void WindowMouse::procText(const std::wstring& text)
{
    // Characters beyond the basic plane arrive as their two surrogate units.
    for (wchar_t c : text) {
        auto code = static_cast<char32_t>(c);
        if (code >= 0x10000) {
            code -= 0x10000;
            procChar(static_cast<char16_t>(0xD800 + (code >> 10)));
            procChar(static_cast<char16_t>(0xDC00 + (code & 0x3FF)));
        } else {
            procChar(static_cast<char16_t>(code));
        }
    }
}

bool WindowMouse::acceptsInput() const
{
    if (!enabled)
        return false;
    for (const WindowMouse* owner = parentReceiver; owner; owner = owner->parentReceiver)
        if (owner->governsParts && !owner->enabled)
            return false;
    return true;
}

} // namespace Window
