// The value field of a number row: drag it sideways to change the value, click it and
// type a number or an expression. It reports a change's begin, each new value and the
// end, so that the row makes one undo step of a whole drag or typed entry.
#pragma once

#include <functional>
#include <string>

#include "window/WindowControl.h"

namespace Window {
class Painter;
struct TextFormat;
}

namespace Component {

class SettingComponent;

class NumberSlider : public Window::WindowControl {
public:
    NumberSlider(Window::WindowControl& parent, SettingComponent& pane);

    void setRange(double defaultValue, double minimum, double maximum, double step);
    // Rounds to the step and limits to the range; false when the value stays.
    bool setValue(double value);
    double value() const { return value_; }
    std::wstring text() const;
    bool isEditing() const { return editing_; }

    std::function<void()> onBegin;
    std::function<void(double value)> onChange;
    std::function<void()> onEnd;

    void procPaint() override;
    void procLButtonDown(int x, int y) override;
    void procLButtonUp(int x, int y) override;
    void procDrag(int dx, int dy) override;
    void procCaptureLost() override;
    bool procKeyDown(int key) override;
    bool procChar(char16_t c) override;
    void procKillFocus(Window::WindowMouse* next) override;

    void paint(Window::Painter& painter);

    SettingComponent& pane;
    bool firstPoint = false;
    bool lastPoint = false;

private:
    void begin();
    void end();
    void applyText();
    double rounded(double value) const;

    double default_ = 0.0;
    double minimum_ = 0.0;
    double maximum_ = 0.0;
    double step_ = 1.0;
    double value_ = 0.0;
    double pressValue_ = 0.0;
    bool changing_ = false;
    bool dragged_ = false;
    bool editing_ = false;
    std::wstring editText_;
};

} // namespace Component
