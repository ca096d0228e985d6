// The colour pane's swatch: the current colour as a large square and, over its lower
// right corner, the colour the item had when it was bound. A click on that small
// square exchanges the two, so an edit can be compared with the colour before it.
#pragma once

#include "window/WindowControlRenderTarget.h"

namespace Component {

class EffectColorSettingComponent;

class EffectColorPreviewControl : public Window::WindowControlRenderTarget {
public:
    EffectColorPreviewControl(Window::LayoutVector& area, EffectColorSettingComponent& pane);

    void procMouseMove(int x, int y) override;
    void procLButtonDown(int x, int y) override;
    void procMouseLeave() override;
    void procPaint() override;
    void procMove() override;

    int prevLeft = 0;
    int prevTop = 0;
    bool hovered = false;

private:
    EffectColorSettingComponent& pane_;
};

} // namespace Component
