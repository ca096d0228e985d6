// The object area's toolkit glue: input routing, cursors, capture and drawing scopes.
#include "ui/timeline/EditLayerObjectControl.h"

#include "edit/EditService.h"
#include "edit/Object.h"
#include "platform/gui/Surface.h"
#include "ui/timeline/ObjectMenu.h"
#include "ui/timeline/TimelineBrush.h"
#include "ui/timeline/TimelineView.h"
#include "window/DropRecord.h"
#include "window/PopupMenu.h"
#include "window/SurfaceCanvas.h"
#include "window/ToolTips.h"
#include "window/WindowMouseService.h"

namespace Component {

namespace {

// Carries toolkit input to the ObjectArea logic and gives it, through hooks, what it needs back:
// modifiers, cursor changes, pointer position, row repaints and time tips. Presses begin a drag
// with the mouse service, and the moves and the end of that drag are passed to the same logic.
// Menus and file drops go to ObjectMenu instead, with an insert marker painted over the rows and
// wiped by a full repaint.
const Window::MouseCursor& toolkitCursor(ObjectArea::Cursor cursor)
{
    // Static because the function returns a reference, which has to stay valid after the call.
    static const Window::MouseCursor no { Window::MouseCursor::Shape::no };
    switch (cursor) {
    case ObjectArea::Cursor::sizeWE:
        return Window::MouseCursor::sizeWE;
    case ObjectArea::Cursor::sizeAll:
        return Window::MouseCursor::sizeAll;
    case ObjectArea::Cursor::no:
        return no;
    default:
        return Window::MouseCursor::arrow;
    }
}

} // namespace

EditLayerObjectControl::EditLayerObjectControl(Window::LayoutVector& area, int x, int y, int w, int h,
    Edit::EditService& edit, TimelineView& view, Window::StyleBrushList& brushes, Window::TextFormat format)
    : WindowControl(area, x, y, w, h)
    , edit_(edit)
    , view_(view)
    , area_(edit, view)
    , menu_(std::make_unique<ObjectMenu>(edit, view, area_))
    , brushes_(brushes)
{
    contextMenuEnabled = true;
    rightButtonEnabled = true;
    wheelEnabled = true;
    dropEnabled = true;
    area_.setLook(&brushes, format);
    area_.hooks.heldModifiers = [] { return Platform::Gui::Surface::heldModifiers(); };
    area_.hooks.isDoubleClick = [this] { return mouseService->isDoubleClick(); };
    area_.hooks.setCursor
        = [this](ObjectArea::Cursor cursor) { mouseService->setCurrentCursor(toolkitCursor(cursor)); };
    area_.hooks.repaintLayer = [this](int layer) { drawLayer(layer); };
    area_.hooks.control = static_cast<Window::WindowMouse*>(this);
    // The mouse service reports pane coordinates, so the control's origin is taken off: 340 with
    // the area at x 100 gives 240. Before any position is known the answer is 0.
    area_.hooks.pointerX = [this] {
        const auto& last = mouseService->lastMousePosition();
        return last ? last->first - fullRect.x : 0;
    };
    area_.hooks.pointerY = [this] {
        const auto& last = mouseService->lastMousePosition();
        return last ? last->second - fullRect.y : 0;
    };
    area_.hooks.showTimeTip = [this](const std::wstring& text, int x, int y) {
        // Empty text is the request to hide the tip.
        if (text.empty()) {
            Window::ToolTips::hide();
            return;
        }
        // The logic works in the area's coordinates and the tip needs screen ones, so the point
        // passes through the pane first.
        int sx = x + fullRect.x;
        int sy = y + fullRect.y;
        if (window)
            window->clientToScreen(sx, sy);
        Window::ToolTips::show(sx, sy, text, 0);
    };
}

EditLayerObjectControl::~EditLayerObjectControl() = default;

void EditLayerObjectControl::procPaint()
{
    if (!canPaint() || !window)
        return;
    window->beginPaint(fullRect.x, fullRect.y, fullRect.w, fullRect.h);
    Window::SurfaceCanvas canvas(*window);
    area_.paint(canvas);
    window->endPaint();
}

void EditLayerObjectControl::drawLayer(int layer)
{
    // A negative layer means the whole area. The menu and drop code use this to wipe the insert
    // marker.
    if (layer < 0) {
        procPaint();
        return;
    }
    if (!canPaint() || !window)
        return;
    window->beginPaint(fullRect.x, fullRect.y, fullRect.w, fullRect.h);
    Window::SurfaceCanvas canvas(*window);
    area_.drawLayer(canvas, layer);
    window->endPaint();
}

void EditLayerObjectControl::procMouseMove(int x, int y)
{
    area_.mouseMove(x, y);
    mouseService->updateWindowCursor();
}

void EditLayerObjectControl::procLButtonDown(int x, int y)
{
    // The drag starts with the plain arrow before the logic sees the press, so a cursor the logic
    // picks through its hook is set afterwards and is not overwritten.
    mouseService->beginDrag(0, 0, Window::MouseCursor::arrow);
    area_.leftPress(x, y);
    mouseService->updateWindowCursor();
}

void EditLayerObjectControl::procRButtonDown(int x, int y)
{
    // The press may come from the ruler or the header, which keep the capture.
    if (!mouseService->captureMouse())
        return;
    mouseService->beginDrag(x, y, Window::MouseCursor::sizeAll);
    area_.rightPress(x, y);
}

void EditLayerObjectControl::procDrag(int x, int y)
{
    area_.drag(x, y);
    mouseService->updateWindowCursor();
}

bool EditLayerObjectControl::procDragKey(int key) { return area_.dragKey(key); }
void EditLayerObjectControl::procDragCancel() { area_.dragCancel(); }
void EditLayerObjectControl::procHoldRelease() { area_.holdRelease(); }
void EditLayerObjectControl::procCaptureLost() { area_.captureLost(); }
void EditLayerObjectControl::procMouseLeave() { area_.mouseLeave(); }
void EditLayerObjectControl::procWheel(int x, int y, int delta) { area_.wheel(x, y, delta); }

void EditLayerObjectControl::procContextMenu(int x, int y)
{
    auto popup = menu_->build(x, y, Platform::Gui::Surface::heldModifiers());
    // The marker shows where an insertion would land while the menu is up; the full repaint after
    // it removes the marker.
    drawInsertMarker(menu_->dropFrame(x));
    popup->show();
    drawLayer(-1);
}

bool EditLayerObjectControl::procDropOver(int x, int, Window::DropRecord& drop)
{
    // Files no input reads are taken too, without the marker: the drop tells why they
    // were not added.
    if (!menu_->canDrop(x, drop.files))
        return !drop.files.empty();
    drawInsertMarker(menu_->dropFrame(x));
    int sx = drop.x;
    // Moves the tip down by the cursor's height so that the pointer does not cover it.
    int sy = drop.y + cursorHeight;
    if (window)
        window->clientToScreen(sx, sy);
    Window::ToolTips::show(sx, sy, L"レイヤーに追加", 0);
    return true;
}

void EditLayerObjectControl::drawInsertMarker(int frame)
{
    if (!canPaint() || !window)
        return;
    // The rows are drawn again under the marker, which stands in for restoring the saved columns.
    window->beginPaint(fullRect.x, fullRect.y, fullRect.w, fullRect.h);
    Window::SurfaceCanvas canvas(*window);
    // Painting the rows first also removes the marker of the previous position, even when the new
    // frame is out of view and no line follows.
    area_.paint(canvas);
    const int64_t v0 = view_.firstFrame();
    if (frame >= v0 && frame <= v0 + view_.visibleFrames) {
        // Places the line in the middle of the frame's column: with frame 10 at 200 and frame 11
        // at 208, x is 204 and the line is drawn at 204.5. The 64-bit sum keeps the next frame
        // from overflowing at the largest int.
        const float x = float(view_.xOfFrame(frame) + (view_.xOfFrame(int64_t(frame) + 1) - view_.xOfFrame(frame)) / 2);
        canvas.drawLine(x + 0.5f, 1, x + 0.5f, float(fullRect.h), TimelineBrush::first(brushes_, "GuideLine"), 1,
            Window::Canvas::Dash::solid);
    }
    window->endPaint();
}

bool EditLayerObjectControl::procDrop(int x, int y, Window::DropRecord& drop) { return menu_->drop(x, y, drop.files); }

void EditLayerObjectControl::procDropLeave()
{
    // Leaving undoes both things procDropOver shows, the tip and the marker.
    Window::ToolTips::hide();
    drawLayer(-1);
}

void EditLayerObjectControl::procHover()
{
    const auto& object = area_.hover().object;
    // Objects with a negative layer get no tooltip, the same as no object under the pointer.
    if (!object || object->layer < 0)
        return;
    const std::wstring text = area_.tooltipText(*object);
    if (text.empty())
        return;
    Window::ToolTips::showAtCursor(text, -1);
}

} // namespace Component
