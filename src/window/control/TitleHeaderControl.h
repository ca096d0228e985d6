// The title header of a docked pane: the window-menu button at the left, the title,
// and the close button at the right. A floating pane hides it (its window has a
// caption).
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "window/WindowControlRenderTarget.h"
#include "window/control/IconButtonControl.h"

namespace Window {
class BaseMenu;
class WindowClient;
} // namespace Window

namespace Control {

class TitleHeaderControl : public Window::WindowControlRenderTarget {
public:
    // titleHeight: the style's "TitleHeaderHeight".
    TitleHeaderControl(
        Window::LayoutVector& area, Window::WindowClient& pane, const std::wstring& title, int titleHeight = 22);
    ~TitleHeaderControl() override;

    void procPaint() override;

    std::wstring title;
    std::wstring secondText;
    std::function<void(Window::BaseMenu&)> onMenu;
    std::unique_ptr<IconButtonControl> menuButton;
    std::unique_ptr<IconButtonControl> closeButton;
    int titleHeight;

private:
    void showWindowMenu();
    Window::WindowClient& pane_;
};

} // namespace Control
