// The title bar embedded in setting panes: an icon button (the window menu), the title,
// and buttons added at the right end. On a floating pane the window caption shows the
// title instead and a press on the bar moves the window.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "window/WindowControlRenderTarget.h"
#include "window/control/BitmapButtonControl.h"
#include "window/control/CheckBitmapButtonControl.h"
#include "window/control/IconButtonControl.h"
#include "window/control/LayoutControl.h"
#include "window/control/TextControl.h"

namespace Window {
class WindowClient;
}

namespace Component {

class WindowTitleControl : public Window::WindowControlRenderTarget {
public:
    WindowTitleControl(Window::LayoutVector& area, Window::WindowClient& pane, int height, const std::wstring& title,
        const Window::Bitmap* icon, bool keepVisible);
    ~WindowTitleControl() override;

    void setTitle(const std::wstring& text);
    void updateTitle();
    Control::BitmapButtonControl& addBitmapButton(const Window::Bitmap* bitmap);
    Control::IconButtonControl& addIconButton(const Control::Glyph* glyph);
    // An unframed on/off button whose bitmap shows its state.
    Control::CheckBitmapButtonControl& addCheckBitmapButton(const Window::Bitmap* on, const Window::Bitmap* off);
    Control::IconButtonControl& addMenuButton();

    void procLButtonDown(int x, int y) override;
    void procMouseEnter() override;
    void procMouseLeave() override;
    void procColorPick(const Window::PickedColor* color) override;
    void procMove() override;
    void procPaint() override;

    std::wstring title;
    const Window::Bitmap* icon;
    std::function<void(WindowTitleControl&)> onClick;
    std::function<void(const Window::PickedColor*)> onColorPick;
    std::unique_ptr<Control::BitmapButtonControl> iconButton;
    std::unique_ptr<Control::TextControl> titleText;
    std::unique_ptr<Control::LayoutControl> buttonLayout;
    std::vector<std::unique_ptr<Control::BitmapButtonControl>> bitmapButtons;
    std::vector<std::unique_ptr<Control::IconButtonControl>> iconButtons;
    std::vector<std::unique_ptr<Control::CheckBitmapButtonControl>> checkButtons;
    int addedCount = 0;

private:
    void placeAdded(Window::WindowControl& button);
    int height_;
    Window::WindowClient& pane_;
};

} // namespace Component
