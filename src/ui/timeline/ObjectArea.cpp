// Press, drag and release in the object area: which mode a press starts, how each pointer
// move applies it, and how the drag ends with one undo step for the whole gesture.
#include "ui/timeline/ObjectArea.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <map>

#include "edit/EditCommand.h"
#include "edit/EditEvent.h"
#include "edit/EditService.h"
#include "edit/FrameZoom.h"
#include "edit/Group.h"
#include "edit/Layer.h"
#include "edit/Object.h"
#include "edit/Scene.h"
#include "edit/SectionFile.h"
#include "edit/UndoService.h"
#include "edit/UpdateSection.h"
#include "effect/core/EffectBase.h"
#include "foundation/EventService.h"
#include "ui/timeline/TimelineView.h"
#include "window/VirtualKeys.h"

namespace Component {

ObjectArea::ObjectArea(Edit::EditService& edit, TimelineView& view)
    : edit_(edit)
    , view_(view)
    , hitTest_(view)
{
}

bool ObjectArea::ctrl() const { return modifiers() & TimelineView::ctrlKey; }
bool ObjectArea::shift() const { return modifiers() & TimelineView::shiftKey; }
bool ObjectArea::alt() const { return modifiers() & TimelineView::altKey; }

void ObjectArea::setCursor(Cursor cursor) const
{
    if (hooks.setCursor)
        hooks.setCursor(cursor);
}

void ObjectArea::repaint(int layer) const
{
    if (hooks.repaintLayer)
        hooks.repaintLayer(layer);
}

// The scene's own list by reference, not a copy. Loops over it see selection changes at once, and
// the data taken from it at press time (extent_, savedFrames_) matches it only while the selection
// stays as it was.
std::vector<std::shared_ptr<Edit::Object>>& ObjectArea::selection() const { return view_.scene().selection.objects; }
int ObjectArea::selectedCount() const { return static_cast<int>(selection().size()); }

// Drops the hover and repaints the row it was on. The layer is read first because resetting hover_
// may release the object, and the hover is gone before the repaint is asked for.
void ObjectArea::clearHover()
{
    if (!hover_.object)
        return;
    const int layer = hover_.object->layer;
    hover_ = {};
    repaint(layer);
}

// Repaints only when the object, its part or its section point changes, so moving along one body
// costs nothing. When the hover passes to another row, clearHover repaints the old one. Within the
// same row the single repaint below covers both objects.
void ObjectArea::mouseMove(int x, int y)
{
    auto object = hitTest_.findObjectAt(x, y);
    if (!object) {
        clearHover();
        return;
    }
    const Hit hit = hitTest_.getHitPart(*object, x);
    if (object != hover_.object || hit.part != hover_.part || hit.point != hover_.point) {
        if (hover_.object && hover_.object->layer != object->layer)
            clearHover();
        hover_ = { object, hit.part, hit.point };
        repaint(object->layer);
    }
    if (hit.part != HitPart::body && !ctrl())
        setCursor(Cursor::sizeWE);
}

void ObjectArea::mouseLeave() { clearHover(); }

// A null object means no focus. Moving the focus between rows repaints both, while a change within
// one row needs a single repaint. Setting the same object again does nothing.
void ObjectArea::setFocusMirror(const std::shared_ptr<Edit::Object>& object)
{
    if (!object) {
        if (focusMirror_) {
            const int layer = focusMirror_->layer;
            focusMirror_.reset();
            repaint(layer);
        }
        return;
    }
    if (object == focusMirror_)
        return;
    if (focusMirror_ && focusMirror_->layer != object->layer)
        repaint(focusMirror_->layer);
    focusMirror_ = object;
    repaint(object->layer);
}

// Decides from the hover found by the last mouseMove, not from a new hit test, so hover_ must be
// current when the press arrives. A press on an object starts a move, trim or section drag. One on
// empty space starts the cursor or the rectangle.
void ObjectArea::leftPress(int x, int y)
{
    moved_ = false;
    auto object = hover_.object;
    if (object && object->layer >= 0) {
        const auto& scene = view_.scene();
        if (!ctrl()) {
            // With singleClickFocusLayerObject set, a single press gives the focus; without it,
            // only a double click does. A double click on the object already in focus changes
            // nothing and sends the focus event again, so listeners can still react to it.
            if (!doubleClick() || object != scene.focusObject) {
                const bool single = !doubleClick();
                if (edit_.singleClickFocusLayerObject ? single : !single)
                    edit_.setFocusObject(object);
            } else if (auto* events = edit_.events()) {
                events->focusObject.notify(scene.focusObject);
            }
        } else if (doubleClick()) {
            // Ctrl with a double click selects along the row: from the start edge the objects that
            // start earlier, from the end edge those that start later, from any other part the
            // whole row. Groups come along through selectObjectWithGroup.
            const auto& slot = scene.getLayerSlot(object->layer);
            for (const auto& other : slot.objects) {
                const bool take = hover_.part == HitPart::startEdge ? other->start < object->start
                    : hover_.part == HitPart::endEdge               ? other->start > object->start
                                                                    : true;
                if (take)
                    view_.scene().selection.selectObjectWithGroup(other, view_.scene());
            }
            if (selectedCount() >= 2)
                if (auto* events = edit_.events())
                    events->selectionChanged.notify();
        }
        pressObject_ = object;
        pressPart_ = hover_.part;
        pressPoint_ = hover_.point;
        // With Ctrl held a press on an edge or section point falls through to the ordinary move
        // below, so trims and section drags need Ctrl to be up.
        if (hover_.part != HitPart::body && !ctrl()) {
            setCursor(Cursor::sizeWE);
            DragMode mode = sectionMode;
            if (hover_.part == HitPart::startEdge) {
                prepareEdgeDrag();
                mode = trimStartMode;
            } else if (hover_.part == HitPart::endEdge) {
                prepareEdgeDrag();
                mode = trimEndMode;
            } else {
                prepareSectionDrag();
            }
            startDragMode(mode, x, y);
            repaint(object->layer);
            return;
        }
        setCursor(Cursor::arrow);
        edit_.rememberCtrlClickObject(object);
        // The selection has to be settled before startDragMode, which takes its undo records and
        // the extent from the objects selected at that moment.
        edit_.selectClickedObject(hooks.control, object, edit_.clickLayerObjectSelectGroup != 0);
        startDragMode(moveObjects, x, y);
        return;
    }
    // Empty space: without a press object, snapDragDelta leaves deltas alone and no earlier object
    // stays referenced as the pressed one.
    pressObject_.reset();
    pressPart_ = HitPart::body;
    pressPoint_ = -1;
    setCursor(Cursor::arrow);
    if (ctrl()) {
        // Width and height start at zero, and endDrag counts a rectangle only when both are
        // nonzero, so a plain Ctrl press leaves none behind.
        rect_ = { x, y, x, y, x, y, 0, 0 };
        setDragMode(rectangleMode, x, y);
        return;
    }
    auto& scene = view_.scene();
    // A double click above the first row clears a complete frame range and starts no drag. Shift,
    // or a range with an unset end (-1), lets the press go on to place the cursor.
    if (y < 0 && scene.rangeStart >= 0 && scene.rangeEnd >= 0 && doubleClick() && !shift()) {
        view_.setSelectedFrameRange(-1, -1);
        return;
    }
    setDragMode(cursorMode, x, y);
    // Above the rows there is no layer to point at, so -1 is passed on in its place.
    const int layer = y < 0 ? -1 : view_.layerAtY(y);
    int frame = static_cast<int>(view_.frameAtX(x));
    if (edit_.cursorFrameMoveSnap)
        frame = hitTest_.snapped(frame, false, false, false);
    const int first = view_.getScrollFrameForX(x);
    if (view_.setViewAndCursor(view_.firstLayer(), first, frame, layer))
        edit_.setCurrentFrame(scene.cursorFrame);
}

void ObjectArea::rightPress(int x, int y)
{
    moved_ = false;
    setCursor(Cursor::sizeAll);
    setDragMode(ctrl() ? (x < 0 ? rowHeightMode : zoomMode) : panMode, x, y);
}

// Records where the gesture began. The press values stay fixed, while runLayer_ and runFrame_
// advance by what was really applied, so run minus press is the total offset so far. They must
// start equal.
void ObjectArea::setDragMode(DragMode mode, int x, int y)
{
    mode_ = mode;
    pressFirstLayer_ = view_.firstLayer();
    pressFirstFrame_ = view_.firstFrame();
    pressLayer_ = runLayer_ = view_.layerAtY(y);
    pressFrame_ = runFrame_ = static_cast<int>(view_.frameAtX(x));
    // Zoom and row height drags scale the value held at the press, not the current one, so
    // rounding does not add up from one pointer move to the next.
    if (mode == zoomMode)
        savedZoom_ = view_.zoom();
    if (mode == rowHeightMode)
        savedRowHeight_ = view_.layerHeight;
    // The range tests on modes here, in startDragMode and in endDrag rely on the order of the
    // DragMode values; a new mode put between them would change what they cover.
    if (mode >= trimStartMode && mode <= sectionMode)
        showDragTimeTip();
}

// For the four editing modes, opens one undo step and records each selected object before anything
// changes. The step stays open over all pointer moves until finishDrag commits it, and undoOpen_
// makes sure that happens once.
void ObjectArea::startDragMode(DragMode mode, int x, int y)
{
    setDragMode(mode, x, y);
    if (mode >= moveObjects && mode <= sectionMode) {
        if (auto* undo = edit_.undoService()) {
            undo->beginStep();
            for (const auto& object : selection())
                undo->addObjectUndoUpdate(object);
            undoOpen_ = true;
        }
    }
    computeExtent();
    // One frame per selected object, in selection order. notifyTrimmedInputs pairs them by index
    // after the trim to report the edge each object had before.
    savedFrames_.clear();
    if (mode == trimStartMode)
        for (const auto& object : selection())
            savedFrames_.push_back(object->start);
    if (mode == trimEndMode)
        for (const auto& object : selection())
            savedFrames_.push_back(object->end);
    // True when the press was on the point's pixel or to the right of it.
    if (mode == sectionMode && pressObject_)
        side_ = x >= view_.xOfFrame(ObjectHitTest::pointFrame(*pressObject_, pressPoint_));
    pressSelectionStart_ = selection().empty() ? 0 : selection().front()->start;
}

// Measures the selection as it stands at the press and is not updated during the drag; users add
// the run minus press offset. Each layer gets one span from first start to last end: objects at
// 10-19 and 40-49 on layer 2 become {2, 10, 49}, so the gap between them counts as occupied when
// testing for collisions.
void ObjectArea::computeExtent()
{
    extent_ = {};
    std::map<int, LayerExtent> layers;
    bool first = true;
    for (const auto& object : selection()) {
        if (first) {
            extent_.lowestLayer = extent_.highestLayer = object->layer;
            extent_.earliestStart = object->start;
            extent_.latestEnd = object->end;
            first = false;
        }
        extent_.lowestLayer = std::min(extent_.lowestLayer, object->layer);
        extent_.highestLayer = std::max(extent_.highestLayer, object->layer);
        extent_.earliestStart = std::min(extent_.earliestStart, object->start);
        extent_.latestEnd = std::max(extent_.latestEnd, object->end);
        auto [it, added] = layers.try_emplace(object->layer, LayerExtent { object->layer, object->start, object->end });
        if (!added) {
            it->second.firstStart = std::min(it->second.firstStart, object->start);
            it->second.lastEnd = std::max(it->second.lastEnd, object->end);
        }
    }
    for (const auto& [layer, entry] : layers)
        extent_.layers.push_back(entry);
}

void ObjectArea::drag(int x, int y)
{
    moved_ = true;
    switch (mode_) {
    case moveObjects:
        if (selection().empty())
            setCursor(Cursor::no);
        else
            moveSelection(x, y);
        break;
    case trimStartMode:
    case trimEndMode:
    case sectionMode: {
        // The delta is measured from the frame already applied, and the trim calls cut d down to
        // what they could do. If runFrame_ is 100, the pointer is at 110 and only 4 is allowed,
        // runFrame_ becomes 104; a pointer at 112 then asks for 8, so the edge keeps aiming at the
        // pointer.
        int d = static_cast<int>(view_.frameAtX(x)) - runFrame_;
        snapDragDelta(d);
        if (mode_ == trimStartMode)
            trimStart(d);
        else if (mode_ == trimEndMode)
            trimEnd(d);
        else
            moveObjectSectionFrame(d);
        runFrame_ += d;
        break;
    }
    case cursorMode:
        cursorDrag(x);
        break;
    case rectangleMode:
        rect_.width = x - rect_.pressX;
        rect_.height = y - rect_.pressY;
        rect_.left = std::min(x, rect_.pressX);
        rect_.right = std::max(x, rect_.pressX);
        rect_.top = std::min(y, rect_.pressY);
        rect_.bottom = std::max(y, rect_.pressY);
        selectObjectsInArea();
        repaint(-1);
        break;
    // Here x and y are offsets from the press, applied to the view position saved at the press.
    // Pixels become frames by 10000 / zoom: at zoom 20000 a frame is 2 pixels wide, so dragging
    // 100 pixels right shows frames 50 earlier.
    case panMode: {
        const int rows = std::max(view_.layerHeight, 1);
        const int layer
            = std::clamp(pressFirstLayer_ - y / rows, 0, std::max(0, view_.layerRange - view_.visibleLayers));
        const int64_t frame = std::clamp<int64_t>(int64_t(pressFirstFrame_) - int64_t(x) * 10000 / view_.zoom(), 0,
            std::max(0, view_.frameRange - view_.visibleFrames));
        view_.setFrameRangeView(layer, static_cast<int>(frame));
        break;
    }
    case zoomMode:
    case rowHeightMode: {
        const bool zoom = mode_ == zoomMode;
        // The hook gives the pointer's position in the area, and taking off the drag offset gives
        // back the press position. Pressed at 200 and now at 300, the ratio is 1.5 and a saved
        // zoom of 10000 becomes 15000. Both sides are held at 1 or more, so the ratio stays
        // positive and never divides by zero.
        const int m = zoom ? (hooks.pointerX ? hooks.pointerX() : x) : (hooks.pointerY ? hooks.pointerY() : y);
        const int p = m - (zoom ? x : y);
        const double ratio = double(std::max(m, 1)) / std::max(p, 1);
        if (zoom)
            view_.setFrameZoom(
                Edit::FrameZoom::clamp(static_cast<int32_t>(std::lround(savedZoom_ * ratio))), pressFirstFrame_, true);
        else
            view_.setLayerHeight(static_cast<int>(std::lround(savedRowHeight_ * ratio)));
        break;
    }
    default:
        break;
    }
}

// Moves the cursor frame with the pointer and scrolls once the pointer leaves the area, by the
// overshoot in frames: 30 pixels past the left edge at zoom 10000 scrolls 30 frames back, stopping
// at 0. A move that lands on the current cursor frame returns early and does not scroll either.
void ObjectArea::cursorDrag(int x)
{
    int frame = static_cast<int>(view_.frameAtX(x));
    if (edit_.cursorFrameMoveSnap)
        frame = hitTest_.snapped(frame, false, false, false);
    if (frame == view_.scene().cursorFrame)
        return;
    const int width = view_.objectAreaWidth();
    int64_t first = view_.firstFrame();
    if (x < 0)
        first = std::max<int64_t>(0, first - int64_t(-x) * 10000 / view_.zoom());
    else if (x >= width)
        first = std::min<int64_t>(
            view_.frameRange - view_.visibleFrames, first + int64_t(x - width + 1) * 10000 / view_.zoom());
    view_.setViewAndCursor(view_.firstLayer(), static_cast<int>(first), frame, -1);
    edit_.setCurrentFrame(view_.scene().cursorFrame);
}

// Adjusts delta so that the dragged edge lands on a snap target. The object already holds the
// steps applied so far, so its current frames plus delta are the place aimed at.
void ObjectArea::snapDragDelta(int& delta) const
{
    if (!pressObject_ || !edit_.layerObjectMoveSnap)
        return;
    const int limit = hitTest_.snapDistance();
    // The limit doubles as the value for no hit: snapFrame changes distance when it finds a
    // target, and only a distance below the limit is added to delta.
    int distance = limit;
    const auto& o = *pressObject_;
    switch (mode_) {
    case moveObjects:
        hitTest_.snapFrame(o.start + delta, distance, true, true, true);
        // The end frame is inclusive, so the edge to line up is the frame after it: an object
        // ending at 99 meets one that starts at 100.
        hitTest_.snapFrame(o.end + 1 + delta, distance, true, true, true);
        break;
    case trimStartMode:
        hitTest_.snapFrame(o.start + delta, distance, true, true, true);
        break;
    case trimEndMode:
        hitTest_.snapFrame(o.end + 1 + delta, distance, true, true, true);
        break;
    case sectionMode:
        hitTest_.snapFrame(
            static_cast<int>(ObjectHitTest::pointFrame(o, pressPoint_)) + delta, distance, true, true, true);
        break;
    default:
        return;
    }
    if (std::abs(distance) < limit)
        delta += distance;
}

// Turns the pointer position into a step relative to what is already applied, then scrolls the
// view if needed, then moves. The view is written before applyMoveDelta because
// resolveMoveCollision bounds its search by the visible frames.
void ObjectArea::moveSelection(int x, int y)
{
    const int rows = std::max(view_.layerHeight, 1);
    int dl = (y - 3) / rows + view_.firstLayer() - runLayer_;
    int df = static_cast<int>(view_.frameAtX(x)) - runFrame_;
    snapDragDelta(df);
    // Shift keeps the move on one axis. Both totals since the press are compared in pixels, and
    // the shorter one is sent back to its press position. At zoom 10000 with rows of 24 pixels, 30
    // frames (30) beat one layer (24), so the layer goes back; a tie also keeps the horizontal
    // move.
    if (shift()) {
        const int64_t gh = int64_t(runFrame_) + df - pressFrame_;
        const int64_t gv = int64_t(dl) + runLayer_ - pressLayer_;
        if (std::llround(std::llabs(gh) * double(view_.zoom()) / 10000) < std::llabs(gv) * rows)
            df = pressFrame_ - runFrame_;
        else
            dl = pressLayer_ - runLayer_;
    }
    // Scrolling while the pointer is past an edge.
    int firstLayer = view_.firstLayer();
    int64_t firstFrame = view_.firstFrame();
    const int height = view_.objectAreaHeight();
    const int width = view_.objectAreaWidth();
    if (y < 0)
        firstLayer = std::max(0, firstLayer + y / rows);
    else if (y >= height - rows)
        firstLayer = std::min(view_.layerRange - view_.visibleLayers, firstLayer + (y - rows - height) / rows + 1);
    if (x < 0)
        firstFrame = std::max<int64_t>(0, firstFrame - int64_t(-x) * 10000 / view_.zoom());
    else if (x >= width)
        firstFrame = std::min<int64_t>(
            view_.frameRange - view_.visibleFrames, firstFrame + int64_t(x - width + 1) * 10000 / view_.zoom());
    // When the visible part is larger than the range, the upper limits above turn negative; this
    // brings the view back to zero.
    firstLayer = std::max(firstLayer, 0);
    firstFrame = std::max<int64_t>(firstFrame, 0);
    const int fl = firstLayer;
    const int ff = static_cast<int>(firstFrame);
    view_.writeView([fl, ff](Edit::Scene& scene) {
        scene.displayLayer = fl;
        scene.displayFrame = ff;
    });
    applyMoveDelta(dl, df);
}

// The update flags are set before the change runs, and the section stays alive until the change
// has returned.
void ObjectArea::openEdit(const std::function<void(Edit::UpdateSection&)>& change, bool layersChanged)
{
    Edit::UpdateSection section(edit_);
    section.updateLayer = layersChanged;
    section.updateSetting = true;
    section.updateTimeSetting = true;
    change(section);
}

// Cuts a step down to the layer and frame limits, lets resolveMoveCollision find a free place,
// then shifts the whole selection in one edit. Pointer drags and arrow keys both end here.
void ObjectArea::applyMoveDelta(int dl, int df)
{
    if (selection().empty())
        return;
    // extent_ dates from the press, so the offsets bring it up to the present. With a highest
    // layer of 5 at the press, 2 layers already moved and a layerRange of 10, dl may be 10 - 1 - 7
    // = 2 at most. The outer max and min keep a limit from reversing the direction.
    const int layerOffset = runLayer_ - pressLayer_;
    const int frameOffset = runFrame_ - pressFrame_;
    if (dl > 0)
        dl = std::max(0, std::min(dl, view_.layerRange - 1 - (extent_.highestLayer + layerOffset)));
    if (dl < 0)
        dl = std::min(0, std::max(dl, -(extent_.lowestLayer + layerOffset)));
    if (dl == 0 && df == 0)
        return;
    if (df < 0)
        df = std::min(0, std::max(df, -(extent_.earliestStart + frameOffset)));
    // Nothing moves past the last frame a project file holds: saved, it would not open again.
    const int64_t room = Edit::SectionFile::frameLimit - (int64_t(extent_.latestEnd) + frameOffset);
    if (df > room)
        df = static_cast<int>(std::max<int64_t>(room, 0));
    const int requested = df;
    // Each false return has brought dl one layer nearer to zero, and with dl at zero the call
    // returns true, so the loop ends.
    while (!resolveMoveCollision(dl, df, requested)) { }
    // Avoiding a collision can push the selection further right than was asked, past the room
    // checked above. The whole step is then dropped.
    if (df > room)
        dl = df = 0;
    if (dl == 0 && df == 0) {
        view_.setFrameRangeView(view_.firstLayer(), view_.firstFrame());
        return;
    }
    auto& scene = view_.scene();
    const int lastFrame = scene.lastFrame;
    bool oneLayer = true;
    bool ranged = false;
    for (const auto& object : selection()) {
        oneLayer = oneLayer && object->layer == selection().front()->layer;
        ranged = ranged || object->hasLayerRange;
    }
    openEdit(
        [&](Edit::UpdateSection&) {
            // Every object leaves its slot first, so two selected objects trading layers
            // never meet in one slot.
            for (const auto& object : selection()) {
                if (dl != 0)
                    scene.moveObjectLayer(object, object->layer + dl);
                object->start += df;
                object->end += df;
                scene.markObjectChanged(*object);
            }
        },
        true);
    // Only the applied step is added, so whatever was refused is part of the next pointer delta.
    runLayer_ += dl;
    runFrame_ += df;
    // Refreshing a single row is enough only if the selection stayed on one layer, the scene's
    // last frame is the same and no moved object has a layer range.
    if (dl == 0 && oneLayer && scene.lastFrame == lastFrame && !ranged)
        view_.refreshObjectsAt(selection().front()->layer);
    else
        view_.refreshObjectsAt(-1);
}

// Tests the selection shifted by L layers and base + c frames. When blocked, it returns false with
// c brought closer to zero, just far enough to clear that blocker, and the caller tries again,
// since another layer may still be in the way. A c of zero means no room on this side.
bool ObjectArea::testFree(int L, int base, int& c) const
{
    const auto& scene = view_.scene();
    for (;;) {
        if (c == 0)
            return false;
        bool blocked = false;
        bool restart = false;
        for (const auto& entry : extent_.layers) {
            const int layer = entry.layer + L;
            if (layer < 0 || layer >= scene.layerCount())
                continue;
            // The span may not start before frame 0. Since c changes, the layers already passed
            // were tested with an old value and the scan starts over.
            if (c < 0 && int64_t(entry.firstStart) + base + c < 0) {
                c = -(entry.firstStart + base);
                restart = true;
                break;
            }
            const int64_t spanStart = int64_t(entry.firstStart) + base + c;
            const int64_t spanEnd = int64_t(entry.lastEnd) + base + c;
            const auto& slot = scene.getLayerSlot(layer);
            const Edit::Object* blocker = nullptr;
            for (size_t i = slot.lowerBoundByEndFrame(static_cast<int>(std::max<int64_t>(spanStart, INT32_MIN)));
                 i < slot.objects.size() && slot.objects[i]->start <= spanEnd; ++i) {
                const auto& object = *slot.objects[i];
                // Selected objects move along with the span, so they never block it.
                if (object.selected || object.layer < 0)
                    continue;
                // Moving right the span must pass the last object it meets, moving left the first.
                blocker = &object;
                if (c > 0)
                    break;
            }
            if (blocker) {
                // For a span of 10-19 with base 0 and c = 15, the test covers 25-34. A blocker
                // starting at 30 gives c = 30 + 15 - 34 - 1 = 10, which puts the span at 20-29,
                // right before it. A negative c instead places the span right after the blocker's
                // end.
                if (c > 0)
                    c = static_cast<int>(std::max<int64_t>(0, blocker->start + c - spanEnd - 1));
                else
                    c = static_cast<int>(std::min<int64_t>(0, blocker->end + c - spanStart + 1));
                blocked = true;
                break;
            }
        }
        if (restart)
            continue;
        return !blocked;
    }
}

// Looks for the free offset nearest to the wanted one, f, counted from the press. A is the first
// fit going left from f, B the first going right. If neither exists, the layer step shrinks by one
// and the caller repeats; with no layer step left, the selection stays where it is.
bool ObjectArea::resolveMoveCollision(int& dl, int& df, int requested)
{
    const int L = runLayer_ + dl - pressLayer_;
    const int f = runFrame_ - pressFrame_ + df;
    const int s0 = extent_.earliestStart;
    const int e0 = extent_.latestEnd;
    const int F = view_.firstFrame();
    const int N = view_.visibleFrames;
    bool haveA = false;
    bool haveB = false;
    int A = 0;
    int B = 0;
    // The search left stops where the selection would start at frame 0 or end at the first visible
    // frame, whichever comes first. The one to the right stops where it would start just past the
    // visible frames.
    int v = std::max(0, f + std::min(s0, e0 - F));
    const int base = f - v;
    while (v > 0) {
        int c = v;
        if (testFree(L, base, c)) {
            A = base + c;
            haveA = true;
            break;
        }
        v = c;
    }
    int w = std::min(0, f + s0 - F - N);
    const int baseB = f - w;
    while (w < 0) {
        int c = w;
        if (testFree(L, baseB, c)) {
            B = baseB + c;
            haveB = true;
            break;
        }
        w = c;
    }
    if (!haveA && !haveB) {
        if (dl != 0) {
            dl += dl > 0 ? -1 : 1;
            df = requested;
            return false;
        }
        df = 0;
        return true;
    }
    // The nearer fit wins and a tie goes right. A selection at 100-109 wanted 20 frames on meets
    // an object at 125-134: A = 15 gives 115-124, B = 35 gives 135-144, and A is closer. The total
    // is then turned back into a step from the current position.
    int chosen = haveA && !haveB ? A : !haveA ? B : (std::abs(B - f) <= std::abs(A - f) ? B : A);
    df = chosen - (runFrame_ - pressFrame_);
    return true;
}

// Adds each object that overlaps the rectangle, even in part. Nothing is deselected here, so
// objects caught earlier stay selected when the rectangle shrinks.
void ObjectArea::selectObjectsInArea()
{
    auto& scene = view_.scene();
    const int rows = std::max(view_.layerHeight, 1);
    const int firstLayer = view_.firstLayer() + std::max(rect_.top, 0) / rows;
    const int lastLayer = view_.firstLayer() + std::min(rect_.bottom, view_.objectAreaHeight()) / rows;
    const int64_t left = view_.frameAtX(std::max(rect_.left, 0));
    const int64_t right = view_.frameAtX(std::min(rect_.right, view_.objectAreaWidth()));
    for (int layer = std::max(firstLayer, 0); layer <= lastLayer && layer < scene.layerCount(); ++layer) {
        // A copy of the list, so the loop's bounds hold whatever selectObject does to the slot.
        const auto objects = scene.getLayerSlot(layer).objects;
        for (size_t i = scene.getLayerSlot(layer).lowerBoundByEndFrame(static_cast<int>(left));
             i < objects.size() && objects[i]->start <= right; ++i)
            if (!objects[i]->selected)
                edit_.selectObject(objects[i], false);
    }
    if (auto* events = edit_.events())
        events->selectionChanged.notify();
}

// Moves the running drag by one frame, without snapping. A false return means the key was not
// used: another key, or a mode without a frame step.
bool ObjectArea::dragKey(int key)
{
    if (key != Window::vkLeft && key != Window::vkRight)
        return false;
    int d = key == Window::vkLeft ? -1 : 1;
    switch (mode_) {
    case moveObjects:
        // The move keeps its running frame itself.
        applyMoveDelta(0, d);
        moved_ = true;
        return true;
    case trimStartMode:
        trimStart(d);
        break;
    case trimEndMode:
        trimEnd(d);
        break;
    case sectionMode:
        moveObjectSectionFrame(d);
        break;
    default:
        return false;
    }
    runFrame_ += d;
    moved_ = true;
    return true;
}

void ObjectArea::captureLost()
{
    endDrag(true);
    finishDrag();
}

// Keeps the changes made so far and commits them as captureLost does; the only difference is that
// no click selection runs.
void ObjectArea::dragCancel()
{
    endDrag(false);
    finishDrag();
}

// Leaves out finishDrag, so after an edit drag that moved, the mode and its undo step stay open.
void ObjectArea::holdRelease() { endDrag(true); }

void ObjectArea::endDrag(bool runClickSelection)
{
    const bool hadRectangle = rect_.width != 0 && rect_.height != 0;
    rect_ = {};
    const bool editMode = mode_ >= moveObjects && mode_ <= sectionMode;
    auto& scene = view_.scene();
    // A press that never moved counts as a click: the object remembered from the press, if it
    // still exists, is deselected. finishDrag runs here ahead of the click selection; the caller's
    // second call finds the mode idle and the undo step closed, so it does no harm.
    if (editMode && !moved_) {
        if (auto remembered = scene.selection.ctrlClickObject.lock()) {
            scene.selection.deselectObject(*remembered);
            if (auto* events = edit_.events())
                events->selectionChanged.notify();
        }
        finishDrag();
    }
    if (runClickSelection)
        edit_.clickSelectedObject(hooks.control);
    if (editMode && moved_) {
        if (auto* events = edit_.events())
            events->objectChanged.notify(nullptr);
    } else if (hadRectangle) {
        view_.refreshObjects();
        repaint(-1);
    }
}

void ObjectArea::finishDrag()
{
    // Comes first because it needs mode_ and savedFrames_, which are cleared below, and it runs
    // while the undo step is still open.
    notifyTrimmedInputs();
    if (undoOpen_) {
        undoOpen_ = false;
        if (auto* undo = edit_.undoService())
            undo->commit();
    }
    mode_ = idle;
    extent_ = {};
    savedFrames_.clear();
    sectionPoints_.clear();
    related_.clear();
    if (hooks.showTimeTip)
        hooks.showTimeTip({}, 0, 0);
}

void ObjectArea::notifyTrimmedInputs()
{
    // The saved frames are matched by index, so a selection whose size has changed since the press
    // is skipped.
    if ((mode_ != trimStartMode && mode_ != trimEndMode) || selectedCount() != static_cast<int>(savedFrames_.size()))
        return;
    const int code = mode_ == trimStartMode ? 4 : 5;
    Edit::UpdateSection section(edit_);
    for (size_t i = 0; i < selection().size(); ++i) {
        auto& object = *selection()[i];
        if (!object.effects.empty() && object.effects.front()->type == Effect::EffectBase::typeInput)
            Edit::EditCommand::sendEditEvent(section, object, code, nullptr, savedFrames_[i]);
    }
}

void ObjectArea::wheel(int x, int, int delta)
{
    if (ctrl()) {
        view_.setFrameZoom(
            Edit::FrameZoom::step(view_.zoom(), delta >= 1 ? 1 : -1), static_cast<int>(view_.frameAtX(x)), false);
        return;
    }
    int layer = view_.firstLayer();
    int64_t frame = view_.firstFrame();
    // Alt swaps the wheel's direction of travel. In layerWheelMode 0 the plain wheel scrolls
    // frames and Alt scrolls layers; in other modes it is the reverse. The frame step is 1000000 /
    // zoom, which is 100 pixels at each zoom: 100 frames at 10000, 50 at 20000.
    if (alt() != (view_.layerWheelMode == 0)) {
        frame = std::clamp<int64_t>(frame + (delta < 1 ? 1000000 : -1000000) / view_.zoom(), 0,
            std::max(0, view_.frameRange - view_.visibleFrames));
    } else {
        layer = std::clamp(layer + (delta < 1 ? 1 : -1), 0, std::max(0, view_.layerRange - view_.visibleLayers));
    }
    view_.setFrameRangeView(layer, static_cast<int>(frame));
}

// Adds to the selection and sends one event at the end instead of one per object.
void ObjectArea::selectAllObjects()
{
    auto& scene = view_.scene();
    for (int layer = 0; layer <= scene.lastLayer; ++layer)
        for (const auto& object : scene.getLayerSlot(layer).objects)
            edit_.selectObject(object, false);
    if (!selection().empty())
        if (auto* events = edit_.events())
            events->selectionChanged.notify();
}

// Takes objects that start on the cursor frame or later, so one that began earlier and runs across
// the cursor is left out. What was selected before stays selected.
void ObjectArea::selectObjectsAfterFrame()
{
    auto& scene = view_.scene();
    for (int layer = 0; layer <= scene.lastLayer; ++layer)
        for (const auto& object : scene.getLayerSlot(layer).objects)
            if (!object->selected && object->start >= scene.cursorFrame)
                edit_.selectObject(object, false);
    if (!selection().empty())
        if (auto* events = edit_.events())
            events->selectionChanged.notify();
}

// The end frame is inclusive: with the cursor at 50, an object at 40-50 is taken and one at 40-51
// is not.
void ObjectArea::selectObjectsBeforeFrame()
{
    auto& scene = view_.scene();
    for (int layer = 0; layer <= scene.lastLayer; ++layer)
        for (const auto& object : scene.getLayerSlot(layer).objects)
            if (!object->selected && object->end <= scene.cursorFrame)
                edit_.selectObject(object, false);
    if (!selection().empty())
        if (auto* events = edit_.events())
            events->selectionChanged.notify();
}

} // namespace Component
