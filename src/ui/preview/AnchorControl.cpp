/*
 * Lays out, draws and hit-tests the anchors that effects show over the preview, and turns mouse
 * and key input into events for those effects. Layout gives items their screen positions and
 * gathers the ones that can be hit; a mouse move picks the hovered item from them, and a left
 * press acts on that stored item, so the move has to come first. A drag keeps its own copy of the
 * anchor data and holds one undo step open until it ends. Item pointers refer into the current
 * list, so hover is also remembered by effect, index and flags.
 */
#include "ui/preview/AnchorControl.h"

#include <algorithm>
#include <cmath>

#include "edit/EditCommand.h"
#include "edit/EditService.h"
#include "edit/Object.h"
#include "edit/Scene.h"
#include "edit/SettingPaneRefresh.h"
#include "edit/UndoService.h"
#include "edit/UpdateSection.h"
#include "effect/core/EffectBase.h"
#include "foundation/Exception.h"
#include "window/VirtualKeys.h"

namespace Preview {

namespace {

// What an anchor drag or key command changes: the setting panes refresh and the
// object's listeners hear of it.
void markAnchorChange(Edit::UpdateSection& section)
{
    section.updateSetting = true;
    section.updateTimeSetting = true;
    section.updateColorSetting = true;
    section.notifyObject = true;
}

// Picks the commands that procDragKey forwards to the effects as key events. A command outside
// this set falls through to the plain arrow key handling.
bool isNudgeCommand(int command)
{
    switch (command) {
    case 98:
    case 100:
    case 102:
    case 104:
    case 106:
    case 107:
    case 109:
    case 111:
        return true;
    default:
        return false;
    }
}

Brush named(const char* name) { return Brush { name, {} }; }
Brush straight(const std::array<float, 4>& colour) { return Brush { {}, colour }; }

// The flags are tested in the order X, Y, Z, so the first one set decides. The result is null when
// no axis flag is set, and callers must test for that before building a brush, since a std::string
// cannot be made from a null pointer.
const char* axisBrush(uint32_t flags, bool hovered)
{
    if (flags & AnchorItem::flagAxisX)
        return hovered ? "HandleXHover" : "HandleX";
    if (flags & AnchorItem::flagAxisY)
        return hovered ? "HandleYHover" : "HandleY";
    if (flags & AnchorItem::flagAxisZ)
        return hovered ? "HandleZHover" : "HandleZ";
    return nullptr;
}

} // namespace

// One anchor being dragged. The shared pointers keep the object and effect alive for the whole
// drag, while owner serves as the identity passed on in events.
struct AnchorControl::DragEvent {
    std::shared_ptr<Edit::Object> object;
    std::shared_ptr<Effect::EffectBase> effect;
    const Edit::Object* owner = nullptr;
    int index = 0;
    uint32_t flags = 0;
    int mode = 0;
    // The effect's record of the anchor as it was at the press; the drag owns it, so new
    // frames replacing the list do not pull it away.
    Anchor::AnchorItem record;
    Point2 base; // where the record's point was on screen at the press
    // x and y are the total offset from the press as last sent; dx and dy are the change that the
    // last send brought.
    int x = 0;
    int y = 0;
    int dx = 0;
    int dy = 0;
};

AnchorControl::AnchorControl(Edit::EditService& edit)
    : edit_(edit)
{
}

AnchorControl::~AnchorControl() = default;

std::shared_ptr<Edit::Scene> AnchorControl::scene() const { return edit_.currentScene(); }

// False for a null object and when there is no current scene.
bool AnchorControl::isSelected(const Edit::Object* object) const
{
    auto current = scene();
    return object && current && current->selection.isSelected(*object);
}

void AnchorControl::setFrameRect(const FrameRect& rect)
{
    // An unchanged rectangle needs no new layout, because screen positions depend on the frame
    // only through this value.
    if (rect == frame_)
        return;
    frame_ = rect;
    layoutAnchors();
}

// Rebuilds what is derived from the item list: screen positions, hit candidates, snap points and
// the hovered pointer. It must run again whenever the items or the frame change, since candidates_
// and hovered_ point into the list.
void AnchorControl::layoutAnchors()
{
    const float cx = (frame_.left + frame_.right) / 2, cy = (frame_.top + frame_.bottom) / 2;
    // The lower bound keeps the half sizes at 0.5 or more, even for an empty or reversed frame.
    const float hw = std::max(1.0f, frame_.right - frame_.left) / 2;
    const float hh = std::max(1.0f, frame_.bottom - frame_.top) / 2;
    list_.setFrameRect(frame_);
    candidates_.clear();
    auto& snaps = list_.snapList();
    snaps.clear();
    float column = 0;
    const float right = viewWidth_ > 0 ? std::min(viewWidth_, frame_.right) : frame_.right;
    for (AnchorItem& item : list_.items()) {
        // Markers ignore the picture's coordinates and stack downwards at the right edge, kept
        // inside the view. With a view width of 800, a frame right of 1000 and a frame top of -10,
        // two 32 by 32 markers get x 768 to 800 and y 0 to 32, then 32 to 64.
        if (item.flags & AnchorItem::flagMarker) {
            const Point2 size = item.points.size() >= 2 ? item.points[1] : Point2 { 32, 32 };
            const float top = std::max(frame_.top, 0.0f) + column;
            item.screenPoints = { { right - size.x, top }, { right, top + size.y } };
            item.centre = { right - size.x / 2, top + size.y / 2 };
            item.radius = 0;
            column += size.y;
        } else {
            item.layout(cx, cy, hw, hh);
        }
        // Items without an effect are drawn but never become candidates, as there would be nothing
        // to receive their events.
        if (item.effect)
            candidates_.push_back(&item);
        if (item.flags & AnchorItem::flagSnapCollect)
            for (const Point2& p : item.snapPoints)
                snaps.push_back({ item.owner, p.x, p.y });
    }
    // These two points have no owner and are added on each layout, so the snap list is never
    // empty.
    snaps.push_back({ nullptr, 1, 1 });
    snaps.push_back({ nullptr, -1, -1 });
    // The old hovered pointer may refer to an item that has been replaced, so it is dropped
    // without being read and looked up again by effect, index and flags. If no candidate matches,
    // the remembered effect is released too and the hover ends.
    if (hovered_ || hoveredEffect_) {
        hovered_ = nullptr;
        for (AnchorItem* candidate : candidates_)
            if (candidate->effect == hoveredEffect_ && candidate->index == hoveredIndex_
                && candidate->flags == hoveredFlags_) {
                hovered_ = candidate;
                break;
            }
        if (!hovered_)
            hoveredEffect_.reset();
    }
}

// Collects each candidate under the point and returns the best one, or null when there is none.
// Lower kind wins first, then lower score, then the focused object, then lower index.
AnchorItem* AnchorControl::hitTestAnchor(float x, float y)
{
    struct Hit {
        AnchorItem* item;
        float score;
        bool focus;
    };
    std::vector<Hit> hits;
    auto current = scene();
    const Edit::Object* focus = current ? current->focusObject.get() : nullptr;
    for (AnchorItem* item : candidates_) {
        if ((item->flags & AnchorItem::flagNoHit) || !item->hitTest(x, y))
            continue;
        // The score is the squared distance to the centre plus twice the radius, so small anchors
        // win over large ones at similar distances. An item 5 away with radius 10 scores 25 + 20 =
        // 45 and loses to one 6 away with radius 2, which scores 36 + 4 = 40.
        const float dx = x - item->centre.x, dy = y - item->centre.y;
        hits.push_back({ item, dx * dx + dy * dy + 2 * item->radius, focus && item->owner == focus });
    }
    if (hits.empty())
        return nullptr;
    return std::min_element(hits.begin(), hits.end(), [](const Hit& a, const Hit& b) {
        if (a.item->kind != b.item->kind)
            return a.item->kind < b.item->kind;
        if (a.score != b.score)
            return a.score < b.score;
        if (a.focus != b.focus)
            return a.focus;
        return a.item->index < b.item->index;
    })->item;
}

AnchorItem* AnchorControl::findCameraItem()
{
    for (AnchorItem* item : candidates_)
        if (item->kind == AnchorItem::kindCamera)
            return item;
    return nullptr;
}

// Chooses the brush for an item that is neither hovered nor a selected object's anchor.
Brush AnchorControl::itemBrush(const AnchorItem& item) const
{
    if ((item.kind == AnchorItem::kindPoint || item.kind == AnchorItem::kindPolygon)
        && item.index < AnchorItem::objectIndex && sectionView) {
        // Anchors below objectIndex are numbered by section. With section 3 and mode 2, index 3
        // gets AnchorIn, index 4 gets AnchorOut and the others get the plain brush; in other modes
        // only index 3 stands out.
        const auto [section, mode] = sectionView();
        if (item.index == section)
            return named("AnchorIn");
        if (mode == 2 && item.index == section + 1)
            return named("AnchorOut");
    }
    if (item.kind == AnchorItem::kindAxis)
        if (const char* axis = axisBrush(item.flags, false))
            return named(axis);
    return named("Anchor");
}

void AnchorControl::drawAnchorList(AnchorCanvas& canvas) const
{
    if (list_.empty())
        return;
    std::vector<const AnchorItem*> drawn;
    for (const AnchorItem& item : list_.items())
        if (!(item.flags & AnchorItem::flagNoDraw))
            drawn.push_back(&item);
    // Higher kinds are drawn first, so lower kinds end up on top, which agrees with hitTestAnchor
    // preferring the lower kind. The stable sort keeps list order within a kind.
    std::stable_sort(
        drawn.begin(), drawn.end(), [](const AnchorItem* a, const AnchorItem* b) { return a->kind > b->kind; });
    // When set, the callback decides in place of the stored setting. Without a hovered item the
    // result is false, which the loop relies on when it reads hovered_->owner.
    const bool hideOthers = hovered_ && hideOtherAnchorsOnHover
        ? hideOtherAnchorsOnHover()
        : (hovered_ && edit_.mouseHoverHideOtherAnchor.get() != 0);
    for (const AnchorItem* item : drawn) {
        const bool objectAnchor = item->index == AnchorItem::objectIndex && (item->flags & AnchorItem::flagObject);
        if (objectAnchor && isSelected(item->owner)) {
            drawItem(canvas, *item, named("AnchorSelect"), 2.2f, false, false);
            continue;
        }
        // Reached only by items that did not take the selected branch above, so these stay hidden
        // until their object is selected.
        if (item->flags & AnchorItem::flagSelectedOnly)
            continue;
        if (hideOthers && item->owner != hovered_->owner && !(item->flags & AnchorItem::flagMarker))
            continue;
        drawItem(canvas, *item, itemBrush(*item), 1.2f, item->index != AnchorItem::objectIndex, false);
    }
    // The hovered item is drawn once more after the rest, so its highlight lies above anchors that
    // overlap it.
    if (hovered_) {
        Brush brush = named("AnchorHover");
        const char* axis = hovered_->kind == AnchorItem::kindAxis ? axisBrush(hovered_->flags, true) : nullptr;
        if (axis)
            brush = named(axis);
        else if (hovered_->index == AnchorItem::objectIndex && (hovered_->flags & AnchorItem::flagObject)
            && isSelected(hovered_->owner))
            brush = named("AnchorSelect");
        drawItem(canvas, *hovered_, brush, 2.2f, false, true);
    }
}

// Most shapes are drawn twice, first with the edge brush and then with the item's brush. Where the
// edge is wider, as 2.8 against 2.2, a rim of 0.3 remains visible on each side.
void AnchorControl::drawItem(
    AnchorCanvas& canvas, const AnchorItem& item, const Brush& brush, float w, bool dashed, bool hovered) const
{
    const Brush edge = named("AnchorEdge");
    const auto& p = item.screenPoints;
    // The cases below read p[0] without a check of their own, so items without points must stop
    // here.
    if (p.empty() && item.kind != AnchorItem::kindCamera)
        return;
    switch (item.kind) {
    case AnchorItem::kindMarker:
        if (p.size() < 2)
            return;
        // A hovered marker gets only an outline, because the pass over all items has already drawn
        // its icon.
        if (hovered) {
            canvas.rectangle(p[0], p[1], edge, 2.8f);
            canvas.rectangle(p[0], p[1], brush, 2.2f);
        } else {
            if (item.image < 0 || item.image > 4)
                throw System::Exception("Anchor::AnchorItem::getImageBitmap", "invalid anchor image");
            canvas.icon(item.image, p[0], p[1]);
        }
        return;
    case AnchorItem::kindCross:
        for (const auto& [b, width] : { std::pair { edge, 2.8f }, std::pair { brush, 2.2f } }) {
            canvas.line({ p[0].x - 8, p[0].y }, { p[0].x + 8, p[0].y }, b, width, false);
            canvas.line({ p[0].x, p[0].y - 8 }, { p[0].x, p[0].y + 8 }, b, width, false);
            canvas.circle(p[0], 4, b, width, false);
        }
        return;
    case AnchorItem::kindColouredPoint:
        canvas.circle(p[0], 4, edge, 2.8f, false);
        canvas.circle(p[0], 4, item.colour[3] > 0 ? straight(item.colour) : named("Anchor"), 2.2f, false);
        return;
    case AnchorItem::kindAxis:
        if (p.size() < 2)
            return;
        canvas.line(p[0], p[1], edge, 2.8f, false);
        canvas.disc(p[1], 5.3f, edge);
        canvas.line(p[0], p[1], brush, 2.2f, false);
        canvas.disc(p[1], 5.0f, brush);
        return;
    case AnchorItem::kindCorner: {
        const Point2 a { p[0].x - 6, p[0].y - 6 }, b { p[0].x + 6, p[0].y + 6 };
        if (hovered) {
            canvas.fillRectangle(a, b, brush);
        } else {
            canvas.rectangle(a, b, edge, w);
            canvas.rectangle(a, b, brush, w);
        }
        return;
    }
    case AnchorItem::kindMove:
    case AnchorItem::kindSmallCircle:
    case AnchorItem::kindPoint: {
        const float r = item.kind == AnchorItem::kindMove ? 20.0f
            : item.kind == AnchorItem::kindSmallCircle    ? 10.0f
                                                          : 36.0f;
        // Both circles have the same width, so the edge shows through the gaps when the brush is
        // dashed.
        canvas.circle(p[0], r, edge, w, false);
        canvas.circle(p[0], r, brush, w, dashed);
        return;
    }
    case AnchorItem::kindPolygon:
        canvas.polygon(p, edge, w + 0.6f, false);
        canvas.polygon(p, brush, w, dashed);
        return;
    case AnchorItem::kindColouredLine:
        for (size_t i = 1; i < p.size(); ++i) {
            canvas.line(p[i - 1], p[i], edge, w + 0.6f, false);
            canvas.line(p[i - 1], p[i], straight(item.colour), w, dashed);
        }
        return;
    case AnchorItem::kindLine:
        for (size_t i = 1; i < p.size(); ++i) {
            canvas.line(p[i - 1], p[i], edge, 2.8f, false);
            canvas.line(p[i - 1], p[i], named("AnchorLine"), 2.2f, false);
        }
        return;
    case AnchorItem::kindDot:
        canvas.disc(p[0], 3.3f, edge);
        canvas.disc(p[0], 3.0f, brush);
        return;
    case AnchorItem::kindGrid:
        if (p.size() >= 2)
            canvas.line(p[0], p[1], named("GridLine"), 1.0f, false);
        return;
    default:
        return;
    }
}

// Returns true only when the hovered item changes, and asks for a repaint only then. The position
// is stored first in either case, because procCaptureLost tests it again.
bool AnchorControl::procMouseMove(float x, float y)
{
    lastX_ = x;
    lastY_ = y;
    AnchorItem* item = hitTestAnchor(x, y);
    if (item == hovered_)
        return false;
    hovered_ = item;
    // Kept beside the pointer so that layoutAnchors can find the same anchor in a new item list.
    hoveredEffect_ = item ? item->effect : nullptr;
    hoveredOwner_ = item ? item->owner : nullptr;
    hoveredIndex_ = item ? item->index : 0;
    hoveredFlags_ = item ? item->flags : 0;
    if (repaint)
        repaint();
    return true;
}

bool AnchorControl::procMouseLeave()
{
    if (!hovered_)
        return false;
    hovered_ = nullptr;
    hoveredEffect_.reset();
    if (repaint)
        repaint();
    return true;
}

// Builds the tooltip, or returns an empty string when the item has no tooltip flag, effect or
// object, or its object's layer is -1. The two marker indices and the corners have fixed texts;
// the rest show the layer name, a colon and a name for the anchor.
std::wstring AnchorControl::hoverText() const
{
    if (!hovered_ || !(hovered_->flags & AnchorItem::flagTooltip) || !hovered_->effect || !hovered_->object
        || hovered_->object->layer == -1)
        return {};
    if (hovered_->index == AnchorItem::clippingMarkerIndex)
        return L"クリッピングオブジェクトの視覚化";
    if (hovered_->index == AnchorItem::cameraMarkerIndex)
        return L"カメラ制御の視点モードを切り替え\n緑色:カメラ視点\n白色:カメラ視点(編集不可)\n灰色:編集用視点("
               L"自由移動)";
    if (hovered_->flags & AnchorItem::flagCorner)
        return (hovered_->flags & AnchorItem::flagCornerSize) ? L"サイズの変更" : L"拡大率の変更";
    const Edit::Object& object = *hovered_->object;
    std::wstring label = edit_.getLayerName(object.layer);
    std::wstring anchor;
    // The object's own name is used for its first effect and for output effects; other effects
    // show their display name. An unnamed object falls back to its first effect, or to the second
    // when the first is the filter object and another follows.
    const bool first = !object.effects.empty() && object.effects.front() == hovered_->effect;
    // Effects by the names shown for them (translated, a file's or a figure's own name).
    if (!first && hovered_->effect->type != Effect::EffectBase::typeOutput)
        anchor = hovered_->effect->getDisplayName();
    else if (!object.name.empty())
        anchor = object.name;
    else if (!object.effects.empty())
        anchor = object.effects.size() > 1 && std::wstring(object.effects[0]->name) == L"フィルタオブジェクト"
            ? object.effects[1]->getDisplayName()
            : object.effects[0]->getDisplayName();
    return label + L" : " + anchor;
}

// Works on hovered_ instead of testing x and y, so the result depends on the last procMouseMove or
// layout.
void AnchorControl::procLButtonDown(float x, float y, bool ctrl, bool doubleClick)
{
    lastX_ = x;
    lastY_ = y;
    AnchorItem* p = hovered_;
    if (ctrl && p) {
        if (p->index == AnchorItem::objectIndex) {
            beginDrag(x, y, Button::left, p, ctrl, doubleClick);
            return;
        }
        // With Ctrl, an index above objectIndex is treated as no anchor, while one below it is
        // replaced by the whole-object anchor of the same owner and effect. If there is no such
        // anchor, no drag starts.
        if (p->index > AnchorItem::objectIndex) {
            p = nullptr;
        } else {
            AnchorItem* whole = nullptr;
            for (AnchorItem* candidate : candidates_)
                if (candidate->index == AnchorItem::objectIndex && candidate->owner == p->owner
                    && candidate->effect == p->effect) {
                    whole = candidate;
                    break;
                }
            p = whole;
        }
    }
    if (p) {
        beginDrag(x, y, Button::left, p, ctrl, doubleClick);
        return;
    }
    // A double click that hit no usable anchor focuses the camera's object, if a camera item
    // exists.
    if (doubleClick)
        if (AnchorItem* camera = findCameraItem())
            edit_.setFocusObject(camera->object);
}

// The right button drags the camera wherever the press lands. Without a camera item beginDrag gets
// null, which starts the mouse drag but no anchor drag.
void AnchorControl::procRButtonDown(float x, float y)
{
    beginDrag(x, y, Button::right, findCameraItem(), false, false);
}

// Adds the item's effect to the undo step. beginDrag calls this after beginStep and before the
// first drag event, so the effect is recorded as it was before the drag changes it.
void AnchorControl::recordForUndo(const AnchorItem& item)
{
    auto* undo = edit_.undoService();
    if (!undo || !item.effect)
        return;
    undo->addEffectUndoUpdate(item.effect);
    // A size corner of an output effect also changes the object's input effect.
    if ((item.flags & AnchorItem::flagCornerSize) && item.effect->type == Effect::EffectBase::typeOutput && item.object
        && !item.object->effects.empty() && item.object->effects.front() != item.effect)
        undo->addEffectUndoUpdate(item.object->effects.front());
}

AnchorControl::DragEvent AnchorControl::dragOf(const AnchorItem& item, int mode) const
{
    DragEvent drag;
    drag.object = item.object;
    drag.effect = item.effect;
    drag.owner = item.owner;
    drag.index = item.index;
    drag.flags = item.flags;
    drag.mode = mode;
    drag.record = item.context;
    // Computed once from the frame at the press. Later events add the mouse offset to this point,
    // so a relayout during the drag does not shift it.
    drag.base = AnchorList::toScreen(frame_, item.context.point, item.context.matrix);
    return drag;
}

void AnchorControl::addDragEvent(const AnchorItem& item, int mode)
{
    drags_.push_back(std::make_unique<DragEvent>(dragOf(item, mode)));
}

// The event points to the drag's record and to this control's list, so it must not outlive either.
Anchor::AnchorEvent AnchorControl::eventOf(DragEvent& drag, int mode)
{
    Anchor::AnchorEvent event;
    event.kind = mode;
    event.object = drag.object.get();
    event.objectId = drag.owner;
    event.anchor = &drag.record;
    event.list = &list_;
    event.isSelected = [this](const void* object) { return isSelected(static_cast<const Edit::Object*>(object)); };
    event.moveCursorTo = [this](int frame) { edit_.setCurrentFrame(frame); };
    event.showSectionAt = [this](int frame) {
        if (Edit::SettingPaneRefresh* pane = edit_.settingPanes())
            pane->showSectionAt(frame);
    };
    return event;
}

// Sends the drag's current offset to its effect. The cursor is the anchor's position at the press
// plus the total offset, not the mouse position: base (100, 50) with offset (7, -3) gives (107,
// 47).
void AnchorControl::send(DragEvent& drag, int mode, int command)
{
    if (!drag.effect)
        return;
    Anchor::AnchorEvent event = eventOf(drag, mode);
    event.cursorX = drag.base.x + static_cast<float>(drag.x);
    event.cursorY = drag.base.y + static_cast<float>(drag.y);
    event.command = command;
    event.dx = drag.dx;
    event.dy = drag.dy;
    event.shift = shiftHeld_;
    event.control = controlHeld_;
    if (auto current = scene()) {
        event.sceneWidth = static_cast<float>(current->width);
        event.sceneHeight = static_cast<float>(current->height);
        // Capturing the shared pointer by value keeps the scene alive as long as the event can ask
        // for its camera.
        event.sceneCamera = [current] { return &current->cameraView; };
    }
    drag.effect->anchorEvent(event);
}

// Sends a press or double click through a temporary drag that is not kept. The cursor given is the
// anchor's own point. If the item has no effect, answer is left as it was, so the caller must
// initialise it.
void AnchorControl::sendPress(const AnchorItem& item, int mode, bool* answer)
{
    DragEvent press = dragOf(item, 0);
    if (!press.effect)
        return;
    Anchor::AnchorEvent event = eventOf(press, mode);
    event.cursorX = press.base.x;
    event.cursorY = press.base.y;
    // The presses that toggle a display option run outside any edit section: the command
    // opens its own.
    event.toggleCameraView
        = [this] { Edit::EditCommand(edit_).setCameraFreeView(edit_.commandHooks.cameraFreeView.load() == 0); };
    event.toggleClippingView = [this] {
        Edit::EditCommand(edit_).setVisibleClippingObjectView(edit_.commandHooks.visibleClippingObject.load() == 0);
    };
    const bool taken = press.effect->anchorEvent(event);
    if (answer)
        *answer = taken;
}

// Decides what a press does: nothing while another drag runs, a bare mouse drag without an item, a
// camera drag for the right button, or a click or anchor drag for the left.
void AnchorControl::beginDrag(float x, float y, Button button, AnchorItem* item, bool ctrl, bool doubleClick)
{
    if (dragMode_ != 0)
        return;
    lastX_ = x;
    lastY_ = y;
    // The arrow keys continue from this offset, so it has to start at zero for each press.
    keyboardX_ = keyboardY_ = 0;
    auto* undo = edit_.undoService();
    if (!item) {
        if (startMouseDrag)
            startMouseDrag();
        return;
    }
    if (button == Button::right) {
        addDragEvent(*item, modeRightDrag);
        if (startMouseDrag)
            startMouseDrag();
        dragMode_ = 2;
        if (undo)
            undo->beginStep();
        recordForUndo(*item);
        return;
    }
    // Click anchors act on the press alone; no undo step or drag is started for them.
    if (item->flags & AnchorItem::flagClick) {
        sendPress(*item, modePress, nullptr);
        return;
    }
    // The setting swaps the two gestures: nonzero focuses on a single click, zero on a double
    // click. Ctrl suppresses both.
    if (!ctrl && (edit_.singleClickFocusAnchorObject.get() != 0 ? !doubleClick : doubleClick))
        edit_.setFocusObject(item->object);
    if (doubleClick) {
        bool taken = false;
        sendPress(*item, modeDoubleClick, &taken);
        // An effect that handles the double click ends the press here; otherwise it goes on as an
        // ordinary drag.
        if (taken)
            return;
    } else {
        if ((item->flags & AnchorItem::flagObject) && item->object) {
            edit_.rememberCtrlClickObject(item->object);
            edit_.selectClickedObject(this, item->object, edit_.clickAnchorObjectSelectGroup.get() != 0);
        }
        sendPress(*item, modePress, nullptr);
    }
    if (startMouseDrag)
        startMouseDrag();
    auto current = scene();
    // Pressing an object anchor drags the whole-object anchors of all selected objects together.
    // The selection was updated above, so this test has to follow it.
    if (current && !current->selection.objects.empty() && (item->flags & AnchorItem::flagObject)) {
        for (AnchorItem* candidate : candidates_)
            if ((candidate->flags & AnchorItem::flagObject) && candidate->index == AnchorItem::objectIndex
                && isSelected(candidate->owner))
                addDragEvent(*candidate, modeDrag);
    }
    // Covers the other anchors, and object anchors when the loop found none, by dragging just the
    // pressed item.
    if (drags_.empty())
        addDragEvent(*item, modeDrag);
    dragMode_ = 1;
    if (undo)
        undo->beginStep();
    // Drags do not keep the item they came from, so it is found again by effect, index and flags
    // before being recorded.
    for (const auto& drag : drags_)
        for (AnchorItem* candidate : candidates_)
            if (candidate->effect == drag->effect && candidate->index == drag->index
                && candidate->flags == drag->flags) {
                recordForUndo(*candidate);
                break;
            }
}

// Takes the total offset from the press, not a step since the last call.
void AnchorControl::dragTo(int x, int y)
{
    if (dragMode_ == 0)
        return;
    // Stored before the Shift lock, so arrow keys go on from the true offset and releasing Shift
    // brings back the other axis.
    keyboardX_ = x;
    keyboardY_ = y;
    int lockedX = x, lockedY = y;
    // Shift keeps the longer axis, and x on a tie: (3, -8) becomes (0, -8) and (5, 5) becomes (5,
    // 0).
    if (shiftHeld_) {
        if (std::abs(x) < std::abs(y))
            lockedX = 0;
        else
            lockedY = 0;
    }
    Edit::UpdateSection section(edit_);
    markAnchorChange(section);
    for (auto& drag : drags_) {
        const bool raw = drag->flags & AnchorItem::flagRawOffset;
        const int nx = raw ? keyboardX_ : lockedX, ny = raw ? keyboardY_ : lockedY;
        // The step is taken from the last offset sent, so engaging the lock also takes back
        // earlier movement. After (3, -5), a locked (0, -8) gives dx -3 and dy -3. Anchors with
        // the raw flag skip the lock.
        drag->dx = nx - drag->x;
        drag->dy = ny - drag->y;
        drag->x = nx;
        drag->y = ny;
        send(*drag, drag->mode, 0);
    }
}

void AnchorControl::sendKeyCommand(int command)
{
    Edit::UpdateSection section(edit_);
    markAnchorChange(section);
    for (auto& drag : drags_) {
        // The event points at this copy's record, so an effect that writes to it leaves the press
        // record of the running drag unchanged.
        DragEvent copy = *drag;
        send(copy, modeKey, command);
    }
}

// Does nothing without a drag, so a commit is never made for a press that opened no undo step.
void AnchorControl::endDrag()
{
    if (dragMode_ == 0)
        return;
    drags_.clear();
    dragMode_ = 0;
    shiftHeld_ = false;
    controlHeld_ = false;
    if (auto* undo = edit_.undoService())
        undo->commit();
}

void AnchorControl::procDrag(int dx, int dy, bool shift, bool control)
{
    // Set before dragTo, which reads Shift for the lock and passes both states on. They stay set
    // for later arrow keys until the drag ends.
    shiftHeld_ = shift;
    controlHeld_ = control;
    dragTo(dx, dy);
}

// Returns whether the key was used; outside a drag it never is. Nudge commands are looked up
// first, so a key bound to one does not also act as an arrow key.
bool AnchorControl::procDragKey(int virtualKey)
{
    if (dragMode_ == 0)
        return false;
    const int command = keyCommand ? keyCommand(virtualKey) : 0;
    if (isNudgeCommand(command)) {
        sendKeyCommand(command);
        return true;
    }
    switch (virtualKey) {
    case Window::vkLeft:
        // Moves the total offset by one and sends it the same way as the mouse: from (12, 4), Left
        // gives (11, 4), with the Shift lock still applied.
        dragTo(keyboardX_ - 1, keyboardY_);
        return true;
    case Window::vkUp:
        dragTo(keyboardX_, keyboardY_ - 1);
        return true;
    case Window::vkRight:
        dragTo(keyboardX_ + 1, keyboardY_);
        return true;
    case Window::vkDown:
        dragTo(keyboardX_, keyboardY_ + 1);
        return true;
    default:
        return false;
    }
}

// The drag is closed first, so its undo step is committed before the click is completed. The final
// move refreshes the hover at the stored position, since anchors may have moved under it.
void AnchorControl::procCaptureLost()
{
    endDrag();
    edit_.clickSelectedObject(this);
    procMouseMove(lastX_, lastY_);
}

} // namespace Preview
