// The strip across the top of the object setting pane: the target's section gauge
// (its frame range, section points and the current frame) and two buttons, apply a
// preset and add a filter. The wheel over it steps the current frame.
#pragma once

#include <memory>

#include "edit/EditCommand.h"
#include "window/WindowControl.h"

namespace Window {
class Painter;
}

namespace Control {
class SettingHeaderGaugeControl;
}

namespace Component {

class SettingComponent;

class SettingHeader : public Window::WindowControl {
public:
    SettingHeader(Window::LayoutVector& area, SettingComponent& pane, int height);
    ~SettingHeader() override;

    // The target changed or was edited: the gauge takes it, the buttons follow it.
    void refresh();
    void setFrame(int frame);

    void procPaint() override;
    void procWheel(int x, int y, int delta) override;
    void procLButtonDown(int x, int y) override;
    void procContextMenu(int x, int y) override;

    void paint(Window::Painter& painter);
    // The two buttons, in window coordinates.
    Window::MouseRect presetRect() const;
    Window::MouseRect addRect() const;

    SettingComponent& pane;
    int margin;
    int iconSize;
    int frame = -1;
    bool buttonsEnabled = false;
    // The section commands of the gauge's menu run through these.
    Edit::EditCommand commands;
    std::unique_ptr<Control::SettingHeaderGaugeControl> gauge;
};

} // namespace Component
