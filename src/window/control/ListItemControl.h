// A vertical list of item controls sorted by a key, with its own scroll bar, wheel and
// right-button drag scrolling, and reordering of movable items by dragging.
#pragma once

#include <memory>
#include <vector>

#include "window/LayoutVector.h"
#include "window/WindowControlRenderTarget.h"
#include "window/control/ListItemBase.h"
#include "window/control/ScrollBarControl.h"

namespace Control {

class ListItemControl;

class ListItemControl : public Window::WindowControlRenderTarget {
public:
    // The scroll bar thickness is the style's "ScrollBarSize".
    ListItemControl(Window::LayoutVector& area, int x, int y, int w, int h, int scrollBarSize = 20);
    ~ListItemControl() override;

    // Items are made in itemArea; the list owns them.
    void addItem(std::unique_ptr<ListItemBase> item);
    void sortItems();
    void layoutItems();
    void setScroll(int position);
    int indexOf(const ListItemBase& item) const;
    void dragItem(ListItemBase& item, int mouseY);
    void swapItems(ListItemBase& item, ListItemBase& other);

    void procRButtonDown(int x, int y) override;
    void procDrag(int dx, int dy) override;
    void procWheel(int x, int y, int delta) override;
    void procPaint() override;
    void procMove() override;

    int totalHeight = 0;
    int scrollAtPress = 0;
    Window::LayoutVector barArea;
    Window::LayoutVector itemArea;
    std::vector<std::unique_ptr<ListItemBase>> items;
    std::unique_ptr<ScrollBarControl> scrollBar;
    bool scrollBarShown = false;
    int scrollPosition = 0;
    int scrollBarSize;
};

} // namespace Control
