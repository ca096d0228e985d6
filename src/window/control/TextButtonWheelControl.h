// A text button that steps with the wheel while the pointer is over it.
#pragma once

#include <functional>

#include "window/control/TextButtonControl.h"

namespace Control {

class TextButtonWheelControl : public TextButtonControl {
public:
    using TextButtonControl::TextButtonControl;

    void procMouseEnter() override;
    void procMouseLeave() override;
    void procWheel(int x, int y, int delta) override;
    bool procCanWheel() override;

    std::function<void(TextButtonWheelControl&, int delta)> onWheel;
    std::function<bool(TextButtonWheelControl&)> acceptWheel;
};

} // namespace Control
