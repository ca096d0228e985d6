// A text button with an extra icon at its right end that has its own click and tooltip.
#pragma once

#include <functional>
#include <memory>

#include "window/control/ButtonControl.h"

namespace Control {

// A button whose right end holds a second mouse area for an icon. The icon area sits one z-step
// above the button and sends its clicks to onIconClick, while the button paints both, so each
// hover change of the icon repaints the owner.
class TextIconButtonControl : public ButtonControl {
public:
    TextIconButtonControl(Window::LayoutVector& area, int x, int y, int w, int h);
    TextIconButtonControl(Window::WindowControl& parent, int x, int y, int w, int h);
    ~TextIconButtonControl() override;

    void updateLayout() override;
    void procPaint() override;

    class IconControl : public Window::WindowMouse {
    public:
        explicit IconControl(TextIconButtonControl& owner);
        void procHover() override;
        void procLButtonDown(int x, int y) override;
        void procMouseEnter() override { owner_.procPaint(); }
        void procMouseLeave() override { owner_.procPaint(); }
        void procCaptureLost() override { owner_.procPaint(); }
        // The base class holds this rectangle's address, so updateLayout moves the hit area by
        // assigning to it in place.
        Window::MouseRect iconRect;

    private:
        TextIconButtonControl& owner_;
    };

    std::wstring text;
    std::wstring iconToolTip;
    // Not owned, so the bitmap must outlive its use here. Setting or clearing it changes the
    // icon's mouse area only at the next updateLayout.
    const Window::Bitmap* icon = nullptr;
    std::function<void(TextIconButtonControl&)> onIconClick;
    std::unique_ptr<IconControl> iconControl;

private:
    void initialize();
};

} // namespace Control
