// The time-control curve editor.
#include "ui/settings/EffectTimeSettingControl.h"

#include <algorithm>
#include <cmath>

#include "edit/EditService.h"
#include "edit/Object.h"
#include "edit/Scene.h"
#include "edit/UndoService.h"
#include "edit/UpdateSection.h"
#include "effect/core/EffectBase.h"
#include "effect/item/EffectItemNumber.h"
#include "effect/item/EffectItemNumberGroup.h"
#include "effect/movement/MovementBase.h"
#include "ui/settings/EffectTimeSettingComponent.h"
#include "ui/settings/SettingText.h"
#include "window/Painter.h"
#include "window/PopupMenu.h"
#include "window/StyleBrushList.h"
#include "window/WindowMouseService.h"
#include "window/WindowService.h"
#include "window/control/KeyState.h"

namespace Component {

namespace {

// Draws and edits the timing curve of a number item. The anchors are a working copy, decoded from
// the item's parameter list, changed by menu commands or drags, and written back through
// writeCurve. Mouse moves only set the hovered part; a press turns it into a drag or, away from
// the curve's points, into scrubbing the current frame. A drag opens its undo step at the press,
// writes without a new step while moving and commits when the capture ends. In curve units x runs
// from 0 at the left to 1 at the right, and y from 0 at the bottom to 1 at the top.
constexpr double pi = 3.14159265358979323846;

// A circle outline as a closed line of short segments.
void strokeCircle(Window::Painter& painter, float cx, float cy, float radius, float width, uint32_t argb)
{
    // Segment 15 ends at 2 * pi, the angle where segment 0 starts, which closes the outline.
    constexpr int segments = 16;
    for (int i = 0; i < segments; ++i) {
        const double a0 = 2 * pi * i / segments;
        const double a1 = 2 * pi * (i + 1) / segments;
        painter.drawLine(float(cx + radius * std::cos(a0)), float(cy + radius * std::sin(a0)),
            float(cx + radius * std::cos(a1)), float(cy + radius * std::sin(a1)), width, argb);
    }
}

void fillCircle(Window::Painter& painter, float cx, float cy, float radius, uint32_t argb)
{
    painter.fillEllipse(cx - radius, cy - radius, 2 * radius, 2 * radius, argb);
}

// A line of 3-pixel dashes with 3-pixel gaps.
void dashedLine(Window::Painter& painter, float x0, float y0, float x1, float y1, uint32_t argb)
{
    const float length = std::hypot(x1 - x0, y1 - y0);
    // Two equal end points have no direction, and the divisions below would be by zero.
    if (length <= 0)
        return;
    const float ux = (x1 - x0) / length;
    const float uy = (y1 - y0) / length;
    // A length of 8 gives dashes 0 to 3 and 6 to 8; the min keeps the last one from passing the
    // end.
    for (float s = 0; s < length; s += 6) {
        const float e = std::min(s + 3, length);
        painter.drawLine(x0 + ux * s, y0 + uy * s, x0 + ux * e, y0 + uy * e, 1, argb);
    }
}

// Shifting by 25 and back by 24 halves the alpha and keeps it clear of the colour bits: 0xFF
// becomes 0x7F, and 0x80 becomes 0x40.
uint32_t halfAlpha(uint32_t argb) { return ((argb >> 25) << 24) | (argb & 0xFFFFFF); }

// Every item an edit of the curve writes: the group's members when the group is on.
std::vector<Effect::EffectItemNumber*> curveItems(Effect::EffectItemNumber& item)
{
    if (item.group && item.group->active)
        return item.group->members;
    return { &item };
}

} // namespace

// The size starts at zero; procMove derives the curve area from the laid-out rectangle.
EffectTimeSettingControl::EffectTimeSettingControl(
    Window::LayoutVector& area, EffectTimeSettingComponent& component_, Edit::EditService& edit_, int y)
    : WindowControlRenderTarget(area, 0, y, 0, 0)
    , component(component_)
    , edit(edit_)
{
    contextMenuEnabled = true;
}

EffectTimeSettingControl::~EffectTimeSettingControl() = default;

bool EffectTimeSettingControl::setTarget(const std::shared_ptr<Edit::Object>& object,
    const std::shared_ptr<Effect::EffectBase>& effect, Effect::EffectItemNumber* item)
{
    // The same target is not reloaded, so a caller whose item has a changed curve must use
    // setControlPoints.
    if (object == targetObject && effect == targetEffect && item == targetItem)
        return false;
    targetObject = object;
    targetEffect = effect;
    targetItem = item;
    setControlPoints(item ? item->timeCurve : std::vector<double> {});
    auto scene = edit.currentScene();
    // updateFrame measures against targetObject, so it has to follow the assignments above.
    if (scene)
        updateFrame(scene->cursorFrame);
    procPaint();
    return true;
}

bool EffectTimeSettingControl::clearTarget()
{
    if (!targetItem)
        return false;
    targetObject.reset();
    targetEffect.reset();
    targetItem = nullptr;
    // The hovered index refers to the anchors about to be cleared.
    if (hoverPart != TimeCurve::none) {
        hoverPart = TimeCurve::none;
        hoverIndex = -1;
    }
    anchors.clear();
    procPaint();
    return true;
}

void EffectTimeSettingControl::setControlPoints(const std::vector<double>& list) { anchors = TimeCurve::decode(list); }

std::vector<double> EffectTimeSettingControl::getControlParams() const { return TimeCurve::encode(anchors); }

void EffectTimeSettingControl::writeCurve(const std::vector<double>& list, bool newStep)
{
    if (!targetItem)
        return;
    Edit::UpdateSection section(edit);
    // This asks for the time pane's refresh at the end of the edit, which decodes the written list
    // into the anchors again.
    section.updateTimeSetting = true;
    section.notifyObject = true;
    section.object = targetObject;
    // The effect is recorded before the loop below overwrites its curve, so undo gets the old one.
    // A drag passes false because its press has already opened the step.
    if (newStep) {
        section.beginUndoStep();
        section.undoService().addEffectUndoUpdate(targetEffect);
    }
    for (Effect::EffectItemNumber* item : curveItems(*targetItem))
        item->timeCurve = list;
    procPaint();
}

void EffectTimeSettingControl::applyControlPoints(const std::vector<double>& list)
{
    if (!targetItem)
        return;
    // The anchors are set first because writeCurve repaints from them while storing the list as
    // given.
    setControlPoints(list);
    writeCurve(list, true);
}

void EffectTimeSettingControl::addControlPoint(double x, double y)
{
    if (!targetItem)
        return;
    TimeCurve::addPoint(anchors, x, y);
    writeCurve(getControlParams(), true);
}

void EffectTimeSettingControl::deleteControlPoint(int index)
{
    // When deletePoint refuses the index, the call ends before an undo step is made.
    if (!targetItem || !TimeCurve::deletePoint(anchors, index))
        return;
    writeCurve(getControlParams(), true);
}

void EffectTimeSettingControl::copyControlPoints()
{
    // Clearing or changing the target leaves the buffer alone, so a curve copied from one item can
    // be pasted into another.
    if (targetItem)
        copyBuffer = getControlParams();
}

void EffectTimeSettingControl::pasteControlPoints() { applyControlPoints(copyBuffer); }

void EffectTimeSettingControl::updateFrame(int frame)
{
    // Read before the value is overwritten: leaving the object's range then repaints once to
    // remove the cursor, and further moves outside it cost nothing. A negative progress means no
    // cursor.
    const bool shown = frameProgress >= 0;
    if (targetObject && frame >= targetObject->start && frame <= targetObject->end) {
        frameProgress = float(TimeCurve::frameProgress(frame, targetObject->start, targetObject->end));
        procPaint();
        return;
    }
    frameProgress = -1.0f;
    if (shown)
        procPaint();
}

std::vector<double> EffectTimeSettingControl::sectionTimes() const
{
    std::vector<double> times;
    if (!targetObject)
        return times;
    // An object with equal start and end would divide by zero. Middle points count from the
    // object's start: with start 100 and end 200, a split of 25 gives 0.25.
    const int length = std::max(targetObject->end - targetObject->start, 1);
    for (int split : targetObject->middlePoints)
        times.push_back(double(split) / length);
    return times;
}

std::vector<double> EffectTimeSettingControl::pointPositions() const
{
    if (!targetObject || !targetItem || !targetItem->movement)
        return {};
    return targetItem->movement->getPointPositions(*targetObject, *targetItem);
}

// Drags snap to the same guides that paint draws, so switching off a display option also ends
// snapping to its lines.
TimeCurve::SnapLines EffectTimeSettingControl::snapLines() const
{
    TimeCurve::SnapLines lines;
    if (frameProgress >= 0)
        lines.times.push_back(frameProgress);
    if (component.displaySectionTime != 0)
        for (double t : sectionTimes())
            lines.times.push_back(t);
    if (component.displaySectionPosition != 0)
        lines.values = pointPositions();
    return lines;
}

void EffectTimeSettingControl::hitTest(int x, int y)
{
    TimeCurve::Hit hit;
    if (targetItem)
        hit = TimeCurve::hitTest(anchors, frame(), x, y);
    // Repainting only on a change keeps plain mouse movement cheap.
    if (hit.part == hoverPart && hit.index == hoverIndex)
        return;
    hoverPart = hit.part;
    hoverIndex = hit.index;
    procPaint();
}

void EffectTimeSettingControl::procMouseMove(int x, int y)
{
    // The hover is frozen during a drag, so the part being moved stays highlighted even when the
    // mouse passes another anchor.
    if (dragPart == TimeCurve::none)
        hitTest(localX(x), localY(y));
}

void EffectTimeSettingControl::procLButtonDown(int x, int y)
{
    // The index is checked again because the curve may have been reloaded with fewer anchors since
    // the last mouse move.
    if (hoverPart != TimeCurve::none && dragPart == TimeCurve::none && targetItem
        && hoverIndex < static_cast<int>(anchors.size())) {
        dragPart = hoverPart;
        dragIndex = hoverIndex;
        // A copy of the untouched anchor is kept because offsets are measured from the press, not
        // from the previous move.
        dragStart = anchors[size_t(dragIndex)];
        mouseService->beginDrag(x, y, Window::MouseCursor::sizeAll);
        // The step stays open until the press ends: the whole drag is one step.
        if (auto* undo = edit.undoService()) {
            undo->beginStep();
            undo->addEffectUndoUpdate(targetEffect);
        }
        return;
    }
    if (!targetItem)
        return;
    scrubbing_ = true;
    // Starting from 0, 0 makes the offsets given to procDrag equal to mouse positions, which its
    // scrubbing branch relies on.
    mouseService->beginDrag(0, 0, Window::MouseCursor::arrow);
    scrub(localX(x));
}

void EffectTimeSettingControl::scrub(int x)
{
    if (!targetObject)
        return;
    edit.setCurrentFrame(TimeCurve::scrubFrame(x, targetObject->start, targetObject->end, curveWidth));
}

void EffectTimeSettingControl::procDrag(int dx, int dy)
{
    if (scrubbing_) {
        scrub(localX(dx));
        return;
    }
    // An edit or focus change can clear or shorten the anchors in the middle of a drag.
    if (dragPart == TimeCurve::none || !targetItem || dragIndex >= static_cast<int>(anchors.size()))
        return;
    TimeCurve::drag(anchors, frame(), dragPart, dragIndex, dragStart, dx, dy,
        Control::KeyState::isHeld(Control::KeyState::shift), snapLines());
    writeCurve(getControlParams(), false);
}

void EffectTimeSettingControl::procCaptureLost()
{
    scrubbing_ = false;
    // Scrubbing opens no undo step, so there is nothing to commit for it.
    if (dragPart == TimeCurve::none)
        return;
    dragPart = TimeCurve::none;
    if (auto* undo = edit.undoService())
        undo->commit();
    // The hover stood still during the drag, so it is worked out again from the last mouse
    // position, moved into the control's own coordinates.
    if (const auto& last = mouseService->lastMousePosition())
        hitTest(last->first - fullRect.x, last->second - fullRect.y);
}

void EffectTimeSettingControl::procContextMenu(int x, int y)
{
    Window::PopupMenu menu;
    fillContextMenu(menu, localX(x), localY(y));
    menu.show();
}

void EffectTimeSettingControl::fillContextMenu(Window::BaseMenu& menu, int a, int b)
{
    const bool target = targetItem != nullptr;
    // Only an anchor itself can be deleted; hovering one of its handles gives -1.
    const int hovered = hoverPart == TimeCurve::middlePoint ? hoverIndex : -1;
    // Enabling works by menu position, so this count must match the entries inserted. It starts at
    // 0 and therefore expects an empty menu.
    int position = 0;
    auto item = [&](const wchar_t* text, bool enabled, std::function<void()> action) {
        menu.insertItem(SettingText::menu(text), enabled ? std::move(action) : std::function<void()>([] {}));
        menu.enableByPosition(position++, enabled);
    };
    // A pane without room for a curve would otherwise divide by zero below.
    const double w = std::max(curveWidth, 1);
    const double h = std::max(curveHeight, 1);
    item(L"制御点を追加", target, [this, a, b, w, h] {
        // A click a quarter of the curve's width and height from its top left corner adds a point
        // at x 0.25, y 0.75, since pixels count downward.
        addControlPoint((a - TimeCurve::Frame::margin) / w, 1 - (b - TimeCurve::Frame::margin) / h);
    });
    // Index 0 is excluded, so the curve's first anchor stays.
    item(L"制御点を削除", target && hovered > 0, [this, hovered] { deleteControlPoint(hovered); });
    menu.insertSeparator();
    // The separator takes up a position of its own.
    ++position;
    item(L"コピー", target, [this] { copyControlPoints(); });
    item(L"貼り付け", target, [this] { pasteControlPoints(); });
    menu.insertSeparator();
    component.createWindowMenu(menu);
}

void EffectTimeSettingControl::procMove()
{
    // A control smaller than its two margins gives a negative size, which paint tests for.
    curveWidth = fullRect.w - 2 * TimeCurve::Frame::margin;
    curveHeight = fullRect.h - 2 * TimeCurve::Frame::margin;
}

void EffectTimeSettingControl::procPaint()
{
    auto painter = beginDraw();
    if (painter)
        paint(*painter);
}

void EffectTimeSettingControl::paint(Window::Painter& painter)
{
    auto& brushes = component.windowService->brushes();
    auto colour = [&brushes](int id) { return brushes.get(id).argb(); };
    const float ox = float(fullRect.x);
    const float oy = float(fullRect.y);
    const int m = TimeCurve::Frame::margin;
    painter.fillRect(fullRect.x, fullRect.y, fullRect.w, fullRect.h, colour(Window::StyleBrushList::Background));
    // The background is filled before this test, so a pane too small for the curve is still
    // cleared.
    if (curveWidth <= 0 || curveHeight <= 0)
        return;
    const uint32_t border = colour(Window::StyleBrushList::Border);
    // The extra pixel takes in the far edge, where a line at margin plus width falls.
    painter.fillRect(
        fullRect.x + m, fullRect.y + m, curveWidth + 1, curveHeight + 1, colour(Window::StyleBrushList::Grouping));
    painter.strokeRect(fullRect.x + m, fullRect.y + m, curveWidth + 1, curveHeight + 1, 1, border);
    const uint32_t faint = halfAlpha(border);
    // A height of 100 gives 60, half the height plus 10, so the cross is centred only while the
    // margin is 10.
    const float midY = oy + float((curveHeight + 20) / 2);
    const float midX = ox + float((curveWidth + 20) / 2);
    dashedLine(painter, ox + m, midY, ox + m + curveWidth, midY, faint);
    dashedLine(painter, midX, oy + m, midX, oy + m + curveHeight, faint);

    const TimeCurve::Frame f = frame();
    // Clearing the target empties the anchors, so the frame and centre lines are all that remains.
    if (anchors.size() < 2)
        return;
    if (targetItem) {
        const bool times = component.displaySectionTime != 0;
        const bool positions = component.displaySectionPosition != 0;
        const std::vector<double> splits = times ? sectionTimes() : std::vector<double> {};
        const std::vector<double> values = positions ? pointPositions() : std::vector<double> {};
        for (double t : splits) {
            const float x = ox + float(f.pixelX(t));
            painter.drawLine(x, oy + m, x, oy + m + curveHeight, 1, faint);
        }
        for (double v : values) {
            const float y = oy + float(f.pixelY(v));
            painter.drawLine(ox + m, y, ox + m + curveWidth, y, 1, faint);
        }
        // A dot joins split i with value i, which makes sense only when both lists have the same
        // length.
        if (times && positions && splits.size() == values.size())
            for (size_t i = 0; i < splits.size(); ++i)
                fillCircle(painter, ox + float(f.pixelX(splits[i])), oy + float(f.pixelY(values[i])), 3, faint);
    }
    if (frameProgress >= 0) {
        const float x = ox + float(std::round(curveWidth * frameProgress) + m);
        painter.drawLine(x, oy, x, oy + float(fullRect.h), 1, colour(Window::StyleBrushList::FrameCursor));
    }

    // The curve, sampled every three pixels of width.
    const uint32_t line = colour(Anchor);
    // A width of 300 gives 100 pieces; a width below 3 still gives one, so the division by samples
    // holds.
    const int samples = std::max(curveWidth / 3, 1);
    float px = 0;
    float py = 0;
    for (int j = 0; j <= samples; ++j) {
        const double u = double(j) / samples;
        const float x = ox + float(f.pixelX(u));
        const float y = oy + float(f.pixelY(TimeCurve::valueAt(anchors, u)));
        if (j > 0)
            painter.drawLine(px, py, x, y, 1, line);
        px = x;
        py = y;
    }

    const int last = static_cast<int>(anchors.size()) - 1;
    auto drawAnchor = [&](int i, uint32_t handleLine) {
        const ControlAnchor& a = anchors[size_t(i)];
        const float x = ox + float(f.pixelX(a.x));
        const float y = oy + float(f.pixelY(a.y));
        const float vx = float(curveWidth * a.handleX);
        // Handles are stored in curve units, and the sign flips because pixel y grows downward.
        const float vy = float(-curveHeight * a.handleY);
        fillCircle(painter, x, y, 4, line);
        auto handle = [&](float ex, float ey, uint32_t end) {
            const float length = std::hypot(ex - x, ey - y);
            if (length >= 4) {
                // The line stops 4 pixels short so it does not run into the ring: at length 20, k
                // is 0.8 and 16 pixels are drawn.
                const float k = (length - 4) / length;
                painter.drawLine(x, y, x + (ex - x) * k, y + (ey - y) * k, 2, handleLine);
            }
            strokeCircle(painter, ex, ey, 3.5f, 2, end);
        };
        // The two handles mirror one vector around the anchor. The first anchor has none on its
        // left and the last none on its right, as no curve lies there.
        if (i != 0)
            handle(x - vx, y - vy, colour(AnchorOut));
        if (i != last)
            handle(x + vx, y + vy, colour(AnchorIn));
    };
    for (int i = 0; i <= last; ++i)
        drawAnchor(i, line);
    // A reload may have left the hovered index beyond the last anchor.
    if (hoverPart == TimeCurve::none || hoverIndex < 0 || hoverIndex > last)
        return;
    // Drawing the hovered anchor a second time puts it above its neighbours.
    drawAnchor(hoverIndex, colour(AnchorSelect));
    const ControlAnchor& a = anchors[size_t(hoverIndex)];
    const float x = ox + float(f.pixelX(a.x));
    const float y = oy + float(f.pixelY(a.y));
    const float vx = float(curveWidth * a.handleX);
    const float vy = float(-curveHeight * a.handleY);
    // handleOut is the handle on the plus side, which drawAnchor rings with AnchorIn, so the
    // filled dot takes that same colour.
    if (hoverPart == TimeCurve::handleOut)
        fillCircle(painter, x + vx, y + vy, 4.5f, colour(AnchorIn));
    else if (hoverPart == TimeCurve::handleIn)
        fillCircle(painter, x - vx, y - vy, 4.5f, colour(AnchorOut));
    else
        fillCircle(painter, x, y, 5.0f, colour(AnchorSelect));
}

} // namespace Component
