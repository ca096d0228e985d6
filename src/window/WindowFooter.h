// The status bar along the bottom of the main window: a left and a right text, and a
// status text with a progress bar that stands in for the left text while work runs.
#pragma once

#include <functional>
#include <string>

#include "window/Painter.h"

namespace Window {

class StyleBrushList;
class WindowMouseService;

class WindowFooter {
public:
    // repaint: draws the footer at once (inside the window's outermost drawing scope).
    WindowFooter(StyleBrushList& brushes, WindowMouseService& mouse, TextFormat format, int height,
        std::function<void()> repaint);

    void setText(const std::wstring& left, const std::wstring* right = nullptr);
    void setStatus(const std::wstring& text, const std::wstring* detail = nullptr, float progress = 0.0f);
    // The footer of a client area of width x height.
    void paint(Painter& painter, int width, int height);

private:
    StyleBrushList& brushes_;
    WindowMouseService& mouse_;
    TextFormat format_;
    int height_;
    std::function<void()> repaint_;
    std::wstring left_;
    std::wstring right_;
    std::wstring status_;
    float progress_ = 0.0f;
};

} // namespace Window
