// The title header of a docked pane: the window-menu button at the left, the title,
// added icon buttons, and the close button at the right. A floating pane hides it (its
// window has a caption).
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "window/WindowControlRenderTarget.h"
#include "window/control/IconButtonControl.h"
#include "window/control/LayoutControl.h"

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

    IconButtonControl& addIconButton(const Glyph* glyph);
    void procPaint() override;

    std::wstring title;
    std::wstring secondText;
    std::function<void(Window::BaseMenu&)> onMenu;
    std::unique_ptr<IconButtonControl> menuButton;
    std::unique_ptr<IconButtonControl> closeButton;
    std::unique_ptr<LayoutControl> buttonLayout;
    std::vector<std::unique_ptr<IconButtonControl>> addedButtons;
    int titleHeight;

private:
    void showWindowMenu();
    Window::WindowClient& pane_;
};

} // namespace Control
