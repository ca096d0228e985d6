// The layer header's toolkit glue.
#include "ui/timeline/EditLayerHeaderControl.h"

#include "platform/gui/Surface.h"
#include "window/PopupMenu.h"
#include "window/RenderTarget.h"
#include "window/SurfaceCanvas.h"
#include "window/ToolTips.h"
#include "window/WindowMouseService.h"

namespace Component {

namespace {

// Connects the LayerHeader logic to the toolkit: mouse, wheel and menu calls are handed on, and
// painting is wrapped in a scope on the column's rectangle. Left presses drag within the header,
// while a right press is passed to the object area and, until capture is lost, so are the drags
// that follow. The menu is built recursively from the item list the logic returns.
void append(Window::BaseMenu& menu, const std::vector<LayerHeader::MenuItem>& items)
{
    for (const auto& item : items) {
        if (item.label.empty()) {
            menu.insertSeparator();
        } else if (!item.sub.empty() || item.grayed) {
            // A grayed item takes this path even without sub-items: it becomes an empty sub-menu,
            // which can then be disabled through its position in the parent.
            Window::BaseMenu sub(menu, item.label);
            append(sub, item.sub);
            if (item.grayed)
                menu.enableByPosition(menu.getSubMenuPosition(sub), false);
        } else {
            // The action is copied into the entry, so the entry does not refer to the item list;
            // an empty action makes a click do nothing.
            auto action = item.action;
            const auto added = menu.insertItem(item.label, [action] {
                if (action)
                    action();
            });
            added.setChecked(item.checked);
        }
    }
}

} // namespace

EditLayerHeaderControl::EditLayerHeaderControl(Window::LayoutVector& area, int x, int y, int w, int h,
    Edit::EditService& edit, TimelineView& view, Window::StyleBrushList& brushes, Window::TextFormat format)
    : WindowControl(area, x, y, w, h)
    , header_(edit, view)
{
    contextMenuEnabled = true;
    rightButtonEnabled = true;
    wheelEnabled = true;
    header_.setLook(&brushes, std::move(format));
}

void EditLayerHeaderControl::procPaint()
{
    if (!canPaint() || !window)
        return;
    window->beginPaint(fullRect.x, fullRect.y, fullRect.w, fullRect.h);
    Window::SurfaceCanvas canvas(*window);
    Window::RenderTarget* target = Window::RenderTarget::of(window);
    // Looked up at each full paint, and null without a render target. A single row drawn by
    // drawRow uses what the last full paint left.
    header_.setIcons(target ? &target->icons : nullptr);
    header_.paint(canvas, fullRect.w);
    window->endPaint();
}

void EditLayerHeaderControl::drawRow(int layer)
{
    if (!canPaint() || !window)
        return;
    window->beginPaint(fullRect.x, fullRect.y, fullRect.w, fullRect.h);
    Window::SurfaceCanvas canvas(*window);
    header_.drawRow(canvas, layer, fullRect.w);
    window->endPaint();
}

void EditLayerHeaderControl::procMouseMove(int, int y) { header_.mouseMove(y); }

void EditLayerHeaderControl::procLButtonDown(int, int y)
{
    // No drag starts when the logic refuses the press.
    if (!header_.leftPress(y))
        return;
    mouseService->beginDrag(0, 0, Window::MouseCursor::sizeNS);
}

void EditLayerHeaderControl::procDrag(int x, int y)
{
    if (forwarding_) {
        // Goes from this column's coordinates through the pane's to the target's. With the column
        // at x 0 and the target at x 100, 20 becomes -80.
        pressTarget->procDrag(x + fullRect.x - pressTarget->fullRect.x, y + fullRect.y - pressTarget->fullRect.y);
        return;
    }
    header_.drag(y);
}

void EditLayerHeaderControl::procLButtonUp(int, int)
{
    header_.leftRelease(Platform::Gui::Surface::heldModifiers() & 0x4000);
}

void EditLayerHeaderControl::procRButtonDown(int x, int y)
{
    // Forwarding needs the capture here, as later drags arrive at this control and are relayed
    // from it.
    if (!pressTarget || mouseService->captureMouse() != this)
        return;
    forwarding_ = true;
    pressTarget->procRButtonDown(x + fullRect.x - pressTarget->fullRect.x, y + fullRect.y - pressTarget->fullRect.y);
}

void EditLayerHeaderControl::procCaptureLost()
{
    if (forwarding_) {
        // Cleared before the call, so the column is already out of forwarding while the target
        // winds up. Cancelled drags end here too.
        forwarding_ = false;
        pressTarget->procCaptureLost();
        return;
    }
    header_.captureLost();
}

void EditLayerHeaderControl::procHover()
{
    // While a layer is pressed no tooltip appears, whatever the pointer is over.
    const int layer = header_.pressedLayer() < 0 ? header_.hoveredLayer() : -1;
    if (layer >= 0)
        Window::ToolTips::showAtCursor(header_.tooltipText(layer), -1);
}

void EditLayerHeaderControl::procContextMenu(int, int)
{
    const auto items = header_.contextMenu();
    // An empty list suppresses the whole menu, option items included.
    if (items.empty())
        return;
    Window::PopupMenu menu;
    append(menu, items);
    if (header_.addOptionItems)
        header_.addOptionItems(menu);
    menu.show();
}

} // namespace Component
