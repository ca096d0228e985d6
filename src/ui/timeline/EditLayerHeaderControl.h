// The layer header column as a toolkit control: input to the header's logic, menus,
// and painting into its window.
#pragma once

#include "ui/timeline/LayerHeader.h"
#include "window/WindowControl.h"

namespace Component {

class EditLayerHeaderControl : public Window::WindowControl {
public:
    EditLayerHeaderControl(Window::LayoutVector& area, int x, int y, int w, int h, Edit::EditService& edit,
        TimelineView& view, Window::StyleBrushList& brushes, Window::TextFormat format);

    void procPaint() override;
    void drawRow(int layer);
    void procMouseMove(int x, int y) override;
    void procDrag(int x, int y) override;
    void procDragCancel() override { procCaptureLost(); }
    bool procDragKey(int key) override { return header_.dragKey(key); }
    void procLButtonDown(int x, int y) override;
    void procLButtonUp(int x, int y) override;
    void procRButtonDown(int x, int y) override;
    void procMouseLeave() override { header_.mouseLeave(); }
    void procCaptureLost() override;
    void procWheel(int x, int y, int delta) override { header_.wheel(delta); }
    void procContextMenu(int x, int y) override;
    void procHover() override;

    LayerHeader& header() { return header_; }
    // The object area, which takes right presses on the column.
    Window::WindowControl* pressTarget = nullptr;

private:
    LayerHeader header_;
    bool forwarding_ = false;
};

} // namespace Component
