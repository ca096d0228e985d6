// A filled rectangle with an optional paint callback drawn in the same scope.
#pragma once

#include <functional>
#include <optional>

#include "window/WindowControlRenderTarget.h"

namespace Control {

class RectControl : public Window::WindowControlRenderTarget {
public:
    using WindowControlRenderTarget::WindowControlRenderTarget;
    void procPaint() override;

    std::optional<int> brush;
    std::function<void(RectControl&, Window::Painter&)> onPaint;
};

} // namespace Control
