// The layer header column without its window: one row per layer with name, hidden and
// locked state; selects the cursor layer, hides on click, selects a layer's objects on
// Ctrl+click, moves layers by dragging, and inserts, deletes, renames, locks and hides
// layers, each as one undo step.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "window/Painter.h"

namespace Edit {
class CommandDialogs;
class EditService;
}

namespace Window {
class BaseMenu;
class Canvas;
class IconBitmapList;
class StyleBrushList;
}

namespace Component {

class TimelineView;

class LayerHeader {
public:
    struct MenuItem {
        std::wstring label; // empty: separator
        bool grayed = false;
        bool checked = false;
        std::function<void()> action;
        std::vector<MenuItem> sub;
    };

    LayerHeader(Edit::EditService& edit, TimelineView& view);

    // Input in column pixels.
    void mouseMove(int y);
    void mouseLeave();
    // False when no row is under the press.
    bool leftPress(int y);
    void drag(int y);
    void leftRelease(bool ctrl);
    void captureLost();
    bool dragKey(int key);
    void wheel(int delta);
    // The context menu of the hovered layer (empty when none is hovered).
    std::vector<MenuItem> contextMenu();

    void insertLayer(int index);
    void deleteLayer(int index);
    void renameLayer(int index);
    void showHideOthers(int index);

    void drawRow(Window::Canvas& canvas, int layer, int width);
    void paint(Window::Canvas& canvas, int width);
    void setLook(Window::StyleBrushList* brushes, Window::TextFormat format);
    // The window's icons; without them the lock mark is drawn from shapes.
    void setIcons(Window::IconBitmapList* icons) { icons_ = icons; }

    // The hover tooltip of a layer: its name, offsets, volume and pan.
    std::wstring tooltipText(int layer) const;

    Edit::CommandDialogs* dialogs = nullptr;
    // Repaints one row of both columns (-1: the whole column).
    std::function<void(int layer)> repaintLayer;
    // Shows or retargets the layer setting pane.
    std::function<void()> showLayerSetting;
    // The timeline's own menu (its options and the pane's placement), added at the end of
    // the context menu.
    std::function<void(Window::BaseMenu& menu)> addOptionItems;
    int pressedLayer() const { return pressed_; }
    int hoveredLayer() const;

private:
    void setHovered(int layer);

    Edit::EditService& edit_;
    TimelineView& view_;
    Window::StyleBrushList* brushes_ = nullptr;
    Window::IconBitmapList* icons_ = nullptr;
    Window::TextFormat format_;
    int textTop_ = 0;
    int pressed_ = -1;
    bool moving_ = false;
    bool movedDuringPress_ = false;
};

} // namespace Component
