// The header row of an effect block: the fold button, the effect's title, and the
// switches at the right (enable, lock, and for an object's first block clipping and
// camera). A press on its free area is a press on the block.
#pragma once

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "window/WindowControl.h"

namespace Window {
class Painter;
}

namespace Component {

class EffectSetting;

class EffectSettingHeader : public Window::WindowControl {
public:
    enum class Button { enable, lock, switchEffect, preset, clipping, camera };

    explicit EffectSettingHeader(EffectSetting& block);

    // Places the buttons of the block's effect and makes the title.
    void build();

    void procPaint() override;
    void procLButtonDown(int x, int y) override;
    void procMouseEnter() override;
    void procMouseLeave() override;
    void procMouseMove(int x, int y) override;
    // The hint of the button under the pointer.
    void procHover() override;
    // The hint a button shows.
    std::wstring toolTip(Button button) const;
    // A press on the free area belongs to the block: its drag, keys and end go there.
    void procDrag(int dx, int dy) override;
    void procCaptureLost() override;
    void procDragCancel() override;
    bool procDragKey(int key) override;

    void paint(Window::Painter& painter);
    // The button at a point of the header, if any (x, y from the header's corner).
    const Button* buttonAt(int x, int y) const;
    // Runs the button's action as a click does.
    void press(Button button);
    bool isChecked(Button button) const;
    Window::MouseRect buttonRect(size_t index) const;
    Window::MouseRect foldRect() const;

    EffectSetting& block;
    std::wstring title;
    int buttonSize;

private:
    void setEnable(bool enable);
    void setLock(bool lock);
    void setClipping(bool on);
    void setCamera(bool on);
    std::vector<Button> buttons_;
    bool forwarding_ = false;
    std::pair<int, int> pointer_ { -1, -1 }; // the last pointer position, from the header's corner
};

} // namespace Component
