// The object area as a toolkit control: hands the mouse, keys, wheel, menus and drops
// to the object area's logic and paints it into its window.
#pragma once

#include <functional>
#include <memory>

#include "ui/timeline/ObjectArea.h"
#include "window/WindowControl.h"

namespace Component {

class ObjectMenu;
class TimelineView;

class EditLayerObjectControl : public Window::WindowControl {
public:
    EditLayerObjectControl(Window::LayoutVector& area, int x, int y, int w, int h, Edit::EditService& edit,
        TimelineView& view, Window::StyleBrushList& brushes, Window::TextFormat format);
    ~EditLayerObjectControl() override;

    void procPaint() override;
    void procMouseMove(int x, int y) override;
    void procDrag(int x, int y) override;
    void procDragCancel() override;
    bool procDragKey(int key) override;
    void procHoldRelease() override;
    void procLButtonDown(int x, int y) override;
    void procRButtonDown(int x, int y) override;
    void procMouseLeave() override;
    void procCaptureLost() override;
    void procWheel(int x, int y, int delta) override;
    void procContextMenu(int x, int y) override;
    bool procDropOver(int x, int y, Window::DropRecord& drop) override;
    bool procDrop(int x, int y, Window::DropRecord& drop) override;
    void procDropLeave() override;
    void procHover() override;

    // The guide line at a frame over freshly drawn rows (a drop or a menu works there).
    void drawInsertMarker(int frame);
    // Repaints one row (-1: every row) inside its own drawing scope.
    void drawLayer(int layer);
    // How far below the pointer hints are shown.
    static constexpr int cursorHeight = 20;

    ObjectArea& area() { return area_; }
    ObjectMenu& menu() { return *menu_; }

private:
    Edit::EditService& edit_;
    TimelineView& view_;
    ObjectArea area_;
    std::unique_ptr<ObjectMenu> menu_;
    Window::StyleBrushList& brushes_;
};

} // namespace Component
