// A static label. Alignment 0: left, vertically centred; 1: centred; 2: left,
// vertically centred, cut with an ellipsis; other values: top-left.
#pragma once

#include <optional>
#include <string>

#include "window/WindowControlRenderTarget.h"

namespace Control {

class TextControl : public Window::WindowControlRenderTarget {
public:
    TextControl(Window::LayoutVector& area, int x, int y, int w, int h, const std::wstring& text, int alignment);
    TextControl(Window::WindowControl& parent, int x, int y, int w, int h, const std::wstring& text, int alignment);

    void procPaint() override;

    std::wstring text;
    // The text is one of the program's own (a pane title, an item label): it is shown
    // through the language's menu table as it paints, so a language switch re-titles it.
    bool builtIn = false;
    int alignment;
    std::optional<Window::TextFormat> font; // the style font "Control" when empty
    int textBrush;
    std::optional<int> backgroundBrush;
    std::optional<int> frameBrush;

private:
    void leaveInput();
};

} // namespace Control
