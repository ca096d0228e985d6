// A button showing a bitmap, over an optional background.
#pragma once

#include <optional>

#include "window/control/ButtonControl.h"

namespace Control {

class BitmapButtonControl : public ButtonControl {
public:
    using ButtonControl::ButtonControl;
    void procPaint() override;

    const Window::Bitmap* bitmap = nullptr; // owned elsewhere
    bool selected = false;
    std::optional<int> backgroundBrush;
};

} // namespace Control
