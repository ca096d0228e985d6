// The strip in the object setting pane's header showing the focused object's length:
// its section boundaries, the hovered or selected section, the current frame, and the
// current offset and the length as times. Clicks and drags move the current frame;
// its menu adds, deletes and evenly spaces boundaries.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "window/WindowControlRenderTarget.h"

namespace Edit {
class Object;
class EditService;
class EditCommand;
} // namespace Edit

namespace Window {
class BaseMenu;
}

namespace Control {

class SettingHeaderGaugeControl : public Window::WindowControlRenderTarget {
public:
    // What the object setting pane tells the gauge about itself.
    struct Pane {
        std::function<int()> sectionViewMode; // "SectionViewMode"
        std::function<int()> selectedPoint; // -1: none
        std::function<int()> sectionCount;
        std::function<void(Window::BaseMenu&)> addOptionsMenu;
    };

    SettingHeaderGaugeControl(Window::LayoutVector& area, int x, int y, int w, int h, Edit::EditService& service,
        Edit::EditCommand& commands, Pane pane);

    void procMouseMove(int x, int y) override;
    void procMouseLeave() override;
    void procLButtonDown(int x, int y) override;
    void procDrag(int x, int y) override;
    void procHover() override;
    void procMove() override;
    void procPaint() override;
    void showContextMenu();

    // Frame of point k: the start, each boundary, one past the end.
    int32_t pointFrame(int k) const;
    // x on the bar of a frame; false for frames outside it.
    bool xOfFrame(int32_t frame, int& x) const;
    int32_t frameAtPointer(int x) const;
    int hitTestPoint(int x) const;
    void seekToPointer(int x);
    void updateBar();
    // "%s%02d:%02d.%02d" of a time in seconds.
    static std::wstring formatTime(double seconds);
    double secondsOf(int64_t frames) const;

    std::shared_ptr<Edit::Object> object;
    int32_t frameCount = 0;
    int32_t firstFrame = 0;
    int32_t currentFrame = 0;
    int barWidth = 0;
    int barHeight = 0;
    int hoveredPoint = -1;
    int hoveredSection = -1;
    int markHeight = 8;
    int sideMargin = 12;
    int topMargin = 12;

private:
    Edit::EditService& service_;
    Edit::EditCommand& commands_;
    Pane pane_;
};

} // namespace Control
