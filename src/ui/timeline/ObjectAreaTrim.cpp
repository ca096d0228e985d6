// Edge trims and section point moves: who takes part (the pressed object, the group
// members sharing the edge or point, the touching neighbours), how far each may go, and
// the time tip shown while they are dragged.
#include "ui/timeline/ObjectArea.h"

#include <algorithm>
#include <climits>
#include <cmath>

#include "edit/EditService.h"
#include "edit/Group.h"
#include "edit/Layer.h"
#include "edit/Object.h"
#include "edit/Scene.h"
#include "edit/SectionFile.h"
#include "edit/UpdateSection.h"
#include "effect/core/EffectBase.h"
#include "foundation/EventService.h"
#include "foundation/Log.h"
#include "foundation/StringHelper.h"
#include "foundation/TranslateService.h"
#include "ui/timeline/TimelineView.h"

namespace Component {

bool ObjectArea::isRelated(const Edit::Object& object) const
{
    return std::find(related_.begin(), related_.end(), &object) != related_.end();
}

// Selects who takes part in an edge drag, the pressed object first, because trimStart and trimEnd
// treat selection().front() as the leading object and look for a neighbour in selection()[1].
// Touching neighbours also go into related_, as their opposite edge has to follow.
void ObjectArea::prepareEdgeDrag()
{
    related_.clear();
    // An existing selection is left as it is; with related_ just cleared, its objects then count
    // as direct participants.
    if (!selection().empty() || !pressObject_)
        return;
    auto& scene = view_.scene();
    const auto& pressed = *pressObject_;
    const bool startEdge = pressPart_ == HitPart::startEdge;
    edit_.selectObject(pressObject_, false);
    auto addRelated = [&](const std::shared_ptr<Edit::Object>& neighbour) {
        if (!neighbour->selected)
            edit_.selectObject(neighbour, false);
        // Selecting may not have taken effect, hence the second test. The isRelated test keeps a
        // neighbour that is also a group member from being entered twice.
        if (neighbour->selected && !isRelated(*neighbour))
            related_.push_back(neighbour.get());
    };
    if (edit_.moveStartEndWithRelatedObject) {
        const auto& slot = scene.getLayerSlot(pressed.layer);
        for (const auto& other : slot.objects) {
            if (other.get() == &pressed || other->layer < 0)
                continue;
            // End frames are inclusive: for a pressed object on 100 to 199 the touching neighbour
            // ends at 99 or starts at 200.
            if (startEdge ? int64_t(other->end) + 1 == pressed.start : other->start == int64_t(pressed.end) + 1)
                addRelated(other);
        }
    }
    if (pressed.group) {
        for (const auto& member : pressed.group->getObjectList()) {
            if (member.get() == &pressed)
                continue;
            // Members sharing the dragged edge move the same way as the pressed object and stay
            // out of related_.
            if (startEdge ? member->start == pressed.start : member->end == pressed.end) {
                edit_.selectObject(member, false);
            } else if (edit_.moveStartEndWithRelatedObject
                && (startEdge ? int64_t(member->end) + 1 == pressed.start
                              : member->start == int64_t(pressed.end) + 1)) {
                addRelated(member);
            }
        }
    }
    if (!selection().empty())
        if (auto* events = edit_.events())
            events->selectionChanged.notify();
}

// Fills sectionPoints_ in step with the selection: entry i is the point, counted from 1, that
// moves in selection()[i]. moveObjectSectionFrame depends on this pairing.
void ObjectArea::prepareSectionDrag()
{
    sectionPoints_.clear();
    if (!selection().empty() || !pressObject_)
        return;
    edit_.selectObject(pressObject_, false);
    sectionPoints_.push_back(pressPoint_);
    const int64_t c = ObjectHitTest::pointFrame(*pressObject_, pressPoint_);
    if (pressObject_->group) {
        for (const auto& member : pressObject_->group->getObjectList()) {
            if (member == pressObject_)
                continue;
            const auto& offsets = member->middlePoints;
            // Counts the points at or before frame c, which is also the number of the last of
            // them; the test below then checks that it lies exactly on c. With start 100, offsets
            // 10 and 20 and c 120, g is 2.
            const int g = static_cast<int>(
                std::upper_bound(offsets.begin(), offsets.end(), c - member->start) - offsets.begin());
            if (g >= 1 && g <= static_cast<int>(offsets.size()) && ObjectHitTest::pointFrame(*member, g) == c
                && !member->selected) {
                edit_.selectObject(member, false);
                if (member->selected)
                    sectionPoints_.push_back(g);
            }
        }
    }
    if (!selection().empty())
        if (auto* events = edit_.events())
            events->selectionChanged.notify();
}

// Returns as much of d as the start can move. Going back it stops right after the previous object:
// if that ends at 89, a start of 100 can move by -10. INT32_MIN stands for no previous object, and
// frame 0 is then the limit.
int ObjectArea::limitStartMove(const Edit::Object& object, int d) const
{
    const auto& slot = view_.scene().getLayerSlot(object.layer);
    if (d < 0) {
        const int32_t previous = slot.previousObjectEnd(object);
        const int64_t low = previous == INT32_MIN ? -int64_t(object.start) : int64_t(previous) - object.start + 1;
        return static_cast<int>(std::max<int64_t>(d, low));
    }
    // Leaves the object one frame, or its first section point an offset of 1: for 100 to 129 the
    // limit is 29, and with a first offset of 10 it is 9.
    const int high = object.middlePoints.empty() ? object.end - object.start : object.middlePoints.front() - 1;
    return std::min(d, high);
}

int ObjectArea::limitEndMove(const Edit::Object& object, int d) const
{
    const auto& slot = view_.scene().getLayerSlot(object.layer);
    if (d > 0) {
        // No further than the last frame a project file holds, or the saved object would
        // not open again.
        const int32_t next = std::min(slot.nextObjectStart(object), Edit::SectionFile::frameLimit + 1);
        // The free gap is next - end - 1: end 129 and a next start of 150 give 20. The outer max
        // turns a negative gap into no move.
        return static_cast<int>(std::max<int64_t>(std::min<int64_t>(d, int64_t(next) - object.end - 1), 0));
    }
    // The end stays at least on the start or, with section points, one frame after the last: start
    // 100, last offset 20 and end 129 allow -8, down to 121.
    const int low = object.middlePoints.empty() ? object.start - object.end
                                                : object.start + object.middlePoints.back() - object.end + 1;
    return std::max(d, low);
}

// Brings the starts of either the related or the other selected objects to the common frame a + d.
// The front object's limit is written back to d, so those after it aim where it really got: a 100,
// d -10 and a limit of -6 give 94.
void ObjectArea::moveStarts(Edit::Scene& scene, int a, int& d, bool related)
{
    for (const auto& object : selection()) {
        if (isRelated(*object) != related)
            continue;
        const int v = limitStartMove(*object, d + a - object->start);
        if (object == selection().front())
            d = v + object->start - a;
        if (v == 0)
            continue;
        object->start += v;
        // Offsets count from the start, so they change the opposite way to hold their frames:
        // start 100 with offset 20, moved by 5, becomes 105 with 15.
        for (auto& offset : object->middlePoints)
            offset -= v;
        scene.markObjectChanged(*object);
    }
}

// Works like moveStarts for the ends, but leaves the section offsets alone since the start they
// count from does not move.
void ObjectArea::moveEnds(Edit::Scene& scene, int a, int& d, bool related)
{
    for (const auto& object : selection()) {
        if (isRelated(*object) != related)
            continue;
        const int v = limitEndMove(*object, d + a - object->end);
        if (object == selection().front())
            d = v + object->end - a;
        if (v == 0)
            continue;
        object->end += v;
        scene.markObjectChanged(*object);
    }
}

void ObjectArea::repaintAfterStep(bool lastFrameChanged)
{
    bool ranged = false;
    for (const auto& object : selection())
        ranged = ranged || object->hasLayerRange;
    // The scene's end is drawn on the rows of other layers too, so a changed last frame rules out
    // refreshing just the object's own layer.
    if (selectedCount() == 1 && !ranged && !lastFrameChanged)
        view_.refreshObjectsAt(selection().front()->layer);
    else
        view_.refreshObjectsAt(-1);
    showDragTimeTip();
}

// d comes in as the wanted move and goes out as the move made, 0 if there was none.
void ObjectArea::trimStart(int& d)
{
    if (selection().empty()) {
        d = 0;
        return;
    }
    auto& scene = view_.scene();
    const auto first = selection().front();
    const int t = first->start;
    // Moving back into a touching neighbour is limited by how far that one can shrink: on 90 to 99
    // it can give up 9 frames.
    if (d < 0 && selectedCount() >= 2 && selection()[1]->layer == first->layer)
        d = limitEndMove(*selection()[1], d);
    else
        d = limitStartMove(*first, d);
    if (d == 0) {
        showDragTimeTip();
        return;
    }
    const bool shifted = shift();
    openEdit(
        [&](Edit::UpdateSection&) {
            // Neighbours shrink first, since limitStartMove stops at the previous object's end and
            // would otherwise leave no room.
            if (d < 0)
                moveEnds(scene, t - 1, d, true);
            // With shift the object slides as a whole: start and end change by the same v, limited
            // by the object on the side it moves towards.
            if (shifted) {
                for (const auto& object : selection()) {
                    if (isRelated(*object))
                        continue;
                    const int a = d + t - object->start;
                    const int v = a < 0 ? limitStartMove(*object, a) : limitEndMove(*object, a);
                    if (object == first)
                        d = v + object->start - t;
                    object->start += v;
                    object->end += v;
                    scene.markObjectChanged(*object);
                }
            } else {
                moveStarts(scene, t, d, false);
            }
            // Neighbours grow only after the starts have moved away, because limitEndMove stops at
            // the next object's start. By then d holds the distance really covered.
            if (d > 0)
                moveEnds(scene, t - 1, d, true);
        },
        true);
    repaintAfterStep(false);
}

// Mirror image of trimStart: the related objects now lie behind the end, so their starts follow to
// t + 1 + d, giving way before a forward move and filling up after a backward one.
void ObjectArea::trimEnd(int& d)
{
    if (selection().empty()) {
        d = 0;
        return;
    }
    auto& scene = view_.scene();
    const auto first = selection().front();
    const int t = first->end;
    if (d > 0 && selectedCount() >= 2 && selection()[1]->layer == first->layer)
        d = limitStartMove(*selection()[1], d);
    else
        d = limitEndMove(*first, d);
    if (d == 0) {
        showDragTimeTip();
        return;
    }
    // Taken before the edit, so that the repaint can tell whether the scene's end moved.
    const int lastFrame = scene.lastFrame;
    const bool shifted = shift();
    openEdit(
        [&](Edit::UpdateSection&) {
            if (d > 0)
                moveStarts(scene, t + 1, d, true);
            if (shifted) {
                for (const auto& object : selection()) {
                    if (isRelated(*object))
                        continue;
                    const int a = d + t - object->end;
                    const int v = a < 0 ? limitStartMove(*object, a) : limitEndMove(*object, a);
                    if (object == first)
                        d = v + object->end - t;
                    object->start += v;
                    object->end += v;
                    scene.markObjectChanged(*object);
                }
            } else {
                moveEnds(scene, t, d, false);
            }
            if (d < 0)
                moveStarts(scene, t + 1, d, true);
        },
        true);
    repaintAfterStep(lastFrame != scene.lastFrame);
}

// Cuts d down to what point k can move, keeping the points in order and at least one frame apart.
int ObjectArea::moveLayerObjectSectionFrame(const Edit::Object& object, bool shift, int k, int d) const
{
    if (k == -1) {
        System::Log::warn(
            "Component::EditLayerObjectControl::moveLayerObjectSectionFrame", "invalid section number.(move point)");
        return 0;
    }
    const auto& offsets = object.middlePoints;
    const int count = static_cast<int>(offsets.size());
    int64_t lo = 0;
    int64_t hi = 0;
    if (count == 0 || k < 1 || k > count) {
        lo = std::min(object.start - object.end + 1, 0);
        hi = object.end - object.start;
    } else {
        // With offsets 10 and 20 and end - start of 29, point 1 can move from -9 to 9, and point 2
        // from -9 to 8, which leaves it one frame before the end.
        const auto at = [&](int i) { return offsets[static_cast<size_t>(i)]; };
        lo = k == 1 ? std::min(1 - at(0), 0) : std::min(at(k - 2) - at(k - 1) + 1, 0);
        const int gap = k < count ? at(k) - at(k - 1) : object.end - at(count - 1) - object.start;
        hi = gap >= 2 ? gap - 1 : 0;
    }
    // With shift one side of the object moves along with the point, so the limit on that side
    // comes from the neighbouring object: the next one if side_ is set, else the previous one. The
    // other limit still comes from the points.
    if (shift) {
        const auto& slot = view_.scene().getLayerSlot(object.layer);
        if (side_) {
            const int32_t next = std::min(slot.nextObjectStart(object), Edit::SectionFile::frameLimit + 1);
            hi = std::max<int64_t>(int64_t(next) - object.end - 1, 0);
        } else {
            const int32_t previous = slot.previousObjectEnd(object);
            lo = previous == INT32_MIN ? -int64_t(object.start) : int64_t(previous) - object.start + 1;
        }
    }
    if (d > hi)
        return static_cast<int>(hi);
    if (d < lo)
        return static_cast<int>(lo);
    return d;
}

void ObjectArea::moveObjectSectionFrame(int& d)
{
    // The loop below reads both lists by the same index, so they must be equally long.
    if (selectedCount() != static_cast<int>(sectionPoints_.size()) || selection().empty()) {
        System::Log::warn(
            "Component::EditLayerObjectControl::moveObjectSectionFrame", "invalid section num.(move point)");
        d = 0;
        return;
    }
    auto& scene = view_.scene();
    const bool shifted = shift();
    const auto first = selection().front();
    const int k = sectionPoints_.front();
    // Read before anything moves, so that the selected objects aim at one common frame, c + d,
    // each within its own limits.
    const int64_t c = ObjectHitTest::pointFrame(*first, k);
    d = moveLayerObjectSectionFrame(*first, shifted, k, d);
    if (d != 0) {
        const int lastFrame = scene.lastFrame;
        openEdit(
            [&](Edit::UpdateSection&) {
                for (size_t i = 0; i < selection().size(); ++i) {
                    auto& object = *selection()[i];
                    const int e = sectionPoints_[i];
                    const int64_t f = ObjectHitTest::pointFrame(object, e);
                    const int v = moveLayerObjectSectionFrame(object, shifted, e, static_cast<int>(d + c - f));
                    auto& offsets = object.middlePoints;
                    if (v == 0 || e < 1 || e > static_cast<int>(offsets.size()))
                        continue;
                    if (!shifted) {
                        offsets[static_cast<size_t>(e - 1)] = static_cast<int>(f + v - object.start);
                        continue;
                    }
                    // Take start 100, offsets 10 and 20, end 140, point 1 and v 5. With side_ set
                    // the offsets become 15 and 25 and the end 145. Otherwise the start becomes
                    // 105 and the offsets 10 and 15: the point goes from 110 to 115 while the
                    // second stays on 120.
                    if (side_) {
                        for (size_t j = static_cast<size_t>(e - 1); j < offsets.size(); ++j)
                            offsets[j] += v;
                        object.end += v;
                    } else {
                        object.start += v;
                        for (size_t j = static_cast<size_t>(e); j < offsets.size(); ++j)
                            offsets[j] -= v;
                    }
                    scene.markObjectChanged(object);
                }
            },
            shifted);
        repaintAfterStep(lastFrame != scene.lastFrame);
        return;
    }
    showDragTimeTip();
}

std::wstring ObjectArea::tooltipText(const Edit::Object& object) const
{
    if (object.effects.empty())
        return {};
    const auto& scene = view_.scene();
    // Seconds per frame; the max avoids a division by zero for a rate of 0.
    const double perFrame = double(scene.videoScale) / std::max(scene.videoRate, 1);
    const double length = double(int64_t(object.end) - object.start + 1) * perFrame;
    const double magnitude = std::fabs(length);
    const int total = static_cast<int>(magnitude);
    // 2775 frames at 30 per second are 92.5 seconds, shown as 01:32.50. Minutes are not carried
    // over into hours.
    const std::wstring span = System::formatString(
        L"%ls%02d:%02d.%02d", length < 0 ? L"-" : L"", total / 60, total % 60, static_cast<int>(magnitude * 100) % 100);
    return System::formatString(L"%ls : %ls\n%ls ( %ls )",
        Translate::TranslateService::shown(Translate::TranslateService::Effect, object.effects.front()->name).c_str(),
        objectName(object).c_str(), System::formatTimeCode(double(object.start) * perFrame).c_str(), span.c_str());
}

void ObjectArea::showDragTimeTip()
{
    if (!hooks.showTimeTip || !view_.showMoveObjectTime || !pressObject_ || pressPart_ == HitPart::body)
        return;
    const auto& scene = view_.scene();
    const auto& object = *pressObject_;
    // The end edge counts as end + 1, so that the span equals the object's full length: 100 to 129
    // gives 30 frames.
    const int64_t b = pressPart_ == HitPart::startEdge ? object.start
        : pressPart_ == HitPart::endEdge               ? int64_t(object.end) + 1
                                                       : ObjectHitTest::pointFrame(object, pressPoint_);
    const double perFrame = double(scene.videoScale) / std::max(scene.videoRate, 1);
    const double length = double(b - object.start) * perFrame;
    const double magnitude = std::fabs(length);
    const int total = static_cast<int>(magnitude);
    const std::wstring span = System::formatString(
        L"%ls%02d:%02d.%02d", length < 0 ? L"-" : L"", total / 60, total % 60, static_cast<int>(magnitude * 100) % 100);
    const std::wstring text
        = System::formatString(L"%ls ( %ls )", System::formatTimeCode(double(b) * perFrame).c_str(), span.c_str());
    // Places the tip at the dragged frame, 3 pixels below the object's row.
    hooks.showTimeTip(
        text, static_cast<int>(view_.xOfFrame(b)), (object.layer - view_.firstLayer() + 1) * view_.layerHeight + 3);
}

} // namespace Component
