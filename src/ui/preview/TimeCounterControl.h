// Component::TimeCounterControl: the navigation bars' time counter: the bar's time as
// "hh:mm:ss.cc", centred in the style's "PreviewTime" font.
#pragma once

#include <functional>

#include "window/WindowControlRenderTarget.h"

namespace Component {

class TimeCounterControl : public Window::WindowControlRenderTarget {
public:
    // At x in parent, the parent's full height, as wide as the longest usual time.
    TimeCounterControl(Window::WindowControl& parent, int x, const Window::TextFormat& font);

    void procPaint() override;

    // The seconds shown; 0 while empty.
    std::function<double()> value;

private:
    Window::TextFormat font_;
};

} // namespace Component
