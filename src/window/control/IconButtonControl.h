// A button showing a vector glyph; title bars and scroll bars use it.
#pragma once

#include <optional>

#include "window/control/ButtonControl.h"
#include "window/control/Glyph.h"

namespace Control {

class IconButtonControl : public ButtonControl {
public:
    IconButtonControl(Window::LayoutVector& area, int x, int y, int w, int h, const Glyph* glyph = nullptr);
    IconButtonControl(Window::WindowControl& parent, int x, int y, int w, int h, const Glyph* glyph = nullptr);

    void procPaint() override;
    // Draws into painter in window coordinates.
    void paint(Window::Painter& painter);

    const Glyph* glyph;
    bool selected = false;
    std::optional<int> backgroundBrush;
    std::optional<int> glyphBrush;
};

} // namespace Control
