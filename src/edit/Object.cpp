// Section queries and edits, splitting and joining of an object, and group membership.
#include "edit/Object.h"

#include <algorithm>
#include <atomic>

#include "edit/EffectOperations.h"
#include "edit/Group.h"
#include "effect/core/EffectBase.h"
#include "effect/movement/MovementBase.h"

namespace Edit {

// The group's member map is keyed by the object's address, so the entry has to go before that
// address becomes invalid.
Object::~Object() { leaveGroup(); }

// Counts the boundaries at or before the frame, so a boundary frame belongs to the section it
// opens. With start 100 and offsets {10, 20}, frame 109 gives 0, 110 gives 1 and 130 gives 2.
int Object::sectionIndexAtFrame(int frame) const
{
    const auto offset = frame - start;
    return static_cast<int>(std::upper_bound(middlePoints.begin(), middlePoints.end(), offset) - middlePoints.begin());
}

// Section i begins at boundary i, stored at middlePoints[i - 1]. An index past the last boundary
// is clamped to it, and 0 or less gives the object's start.
int Object::sectionStart(int i) const
{
    if (i <= 0 || middlePoints.empty())
        return start;
    return start + middlePoints[static_cast<size_t>(std::min<int>(i, static_cast<int>(middlePoints.size())) - 1)];
}

bool Object::isSectionSplitFrame(int frame) const
{
    // The end frame is refused as well, although it belongs to the last section.
    if (frame < start || frame >= end)
        return false;
    const int i = sectionIndexAtFrame(frame);
    const int offset = frame - sectionStart(i);
    return offset >= 1 && offset < sectionLength(i);
}

bool Object::hasSplittableSection(int frame) const
{
    for (int i = sectionIndexAtFrame(frame); i < sectionCount(); ++i)
        if (sectionLength(i) > 1)
            return true;
    return false;
}

int Object::boundaryAtFrame(int frame) const
{
    // Finding the section first leaves a single candidate, the boundary that opens it. Section 0
    // opens at the object's start and therefore yields 0.
    const int i = sectionIndexAtFrame(frame);
    return i >= 1 && i <= static_cast<int>(middlePoints.size()) && sectionStart(i) == frame ? i : 0;
}

// The order matters: rekey pairs the items of two objects by their position in this list.
std::vector<Effect::EffectItemNumber*> Object::numberItems() const
{
    std::vector<Effect::EffectItemNumber*> list;
    for (const auto& effect : effects)
        for (auto* item : effect->items)
            if (auto* number = dynamic_cast<Effect::EffectItemNumber*>(item))
                list.push_back(number);
    return list;
}

bool Object::insertSection(int frame, const PointOverrides* values)
{
    int i = sectionIndexAtFrame(frame);
    // A one-frame section has no room for a boundary, so the search moves on to the next longer
    // one.
    while (i < sectionCount() && sectionLength(i) <= 1)
        ++i;
    if (i >= sectionCount())
        return false;
    const int s = sectionStart(i);
    const int length = sectionLength(i);
    // A boundary cannot sit on the section's first frame, so it moves one frame on. With start 10
    // and offsets {10}, frame 20 is the start of section 1; the new boundary goes to frame 21 and
    // the offsets become {10, 11}. The same step applies when the search skipped ahead to a later
    // section. The minimum below keeps a frame beyond the section on its last frame.
    int f = frame;
    if (s >= f)
        f = s + 1;
    const int boundary = std::min(f, s + length - 1) - start;
    middlePoints.insert(middlePoints.begin() + i, boundary);
    const std::vector<Effect::EffectItemNumber*> items = numberItems();
    // Without values of its own the new point repeats point i, the start of the section
    // it splits; an item left to itself would take its default instead.
    PointOverrides copies;
    if (!values) {
        for (auto* item : items)
            if (!item->values.empty())
                copies[item] = { item->valueAt(i), -1 };
        values = &copies;
    }
    for (auto* item : items)
        item->insertPointValue(i, values);
    return true;
}

// Value point 0 belongs to the object's start, so boundary k goes together with value point k. An
// index outside 1..n is ignored.
void Object::removeSection(int k)
{
    const int n = static_cast<int>(middlePoints.size());
    if (k < 1 || k > n)
        return;
    middlePoints.erase(middlePoints.begin() + (k - 1));
    for (auto* item : numberItems()) {
        // Items with a fixed number of points, or that ignore the middle points, keep their values
        // whatever the boundaries do.
        if (item->movement->fixedPointCount >= 0 || (item->flags & Effect::EffectItemNumber::flagIgnoreMiddlePoints)
            || item->values.empty())
            continue;
        item->values.erase(item->values.begin() + item->clampValueIndex(k));
    }
}

int64_t Object::nextId()
{
    static std::atomic<int64_t> last { 0 };
    // The atomic increment gives different ids even to objects made on different threads; the
    // first id is 1.
    return ++last;
}

// The group, the selection marks and the id are not copied, so the copy is no group member and
// keeps its own identity.
void Object::copyContentFrom(const Object& other)
{
    start = other.start;
    end = other.end;
    middlePoints = other.middlePoints;
    clipping = other.clipping;
    camera = other.camera;
    name = other.name;
    layer = other.layer;
    EffectOperations::require("Edit::Object::copyContentFrom").cloneEffects(other, *this);
}

namespace {

// Stores each item's value from the map into point `index` (the last point for -1).
void storePoint(const Object& object, const Object::PointOverrides& values, bool last)
{
    for (auto* item : object.numberItems()) {
        // Skipping items without values also keeps the last index from becoming -1.
        if (item->values.empty() || !values.contains(item))
            continue;
        const int index = last ? static_cast<int>(item->values.size()) - 1 : 0;
        item->setPointValue(index, &values);
    }
}

// The map of from's values re-keyed by to's items at the same positions.
Object::PointOverrides rekey(const Object& from, const Object::PointOverrides& values, const Object& to)
{
    Object::PointOverrides result;
    const auto a = from.numberItems();
    const auto b = to.numberItems();
    for (size_t k = 0; k < a.size() && k < b.size(); ++k)
        if (const auto found = values.find(a[k]); found != values.end())
            result[b[k]] = found->second;
    return result;
}

} // namespace

bool Object::splitAt(int frame, Object& left, Object& right, const Scene& scene) const
{
    // The start frame is refused because the left part would be empty; the end frame is allowed
    // and gives a right part of one frame.
    if (frame <= start || frame > end)
        return false;
    const auto& operations = EffectOperations::require("Edit::Object::splitAt");
    left.copyContentFrom(*this);
    right.copyContentFrom(*this);
    // The left part ends on frame - 1 and the right part begins on frame, so the values at those
    // two frames become the left's last point and the right's first. Without the hook, the cloned
    // points stay as they were.
    if (operations.captureItemValues) {
        const auto leftValues = operations.captureItemValues(scene, *this, frame - 1, true);
        const auto rightValues = operations.captureItemValues(scene, *this, frame, true);
        storePoint(left, rekey(*this, leftValues, left), true);
        storePoint(right, rekey(*this, rightValues, right), false);
    }
    const int n = static_cast<int>(middlePoints.size());
    // Runs from the last boundary down, so that removing one does not renumber those still to be
    // checked. With frames 10..50, offsets {10, 20} and a cut at 25, the left part loses boundary
    // 2 (frame 30) and the right part boundary 1 (frame 20).
    for (int k = n; k >= 1; --k) {
        const int b = start + middlePoints[static_cast<size_t>(k - 1)];
        if (b + 1 >= frame)
            left.removeSection(k);
        if (frame >= b)
            right.removeSection(k);
    }
    left.end = frame - 1;
    right.start = frame;
    // Offsets count from the object's start, which has moved by frame - start. In a cut at 25 of
    // an object starting at 10, offset 20 becomes 5 and still means frame 30.
    for (auto& offset : right.middlePoints)
        offset -= frame - start;
    return true;
}

// The joined part becomes one section: next's own boundaries and inner points are not taken over,
// and next itself is not changed.
bool Object::appendObject(const Object& next)
{
    if (layer != next.layer || end + 1 != next.start)
        return false;
    // Each item's last stored value, of this object and of next's item at the same effect
    // and item position (keyed by this object's item).
    PointOverrides ownValues;
    PointOverrides nextValues;
    for (size_t c = 0; c < effects.size(); ++c) {
        const auto& own = effects[c]->items;
        for (size_t i = 0; i < own.size(); ++i) {
            auto* item = dynamic_cast<Effect::EffectItemNumber*>(own[i]);
            if (!item || item->values.empty())
                continue;
            ownValues[item] = { item->valueAt(static_cast<int>(item->values.size()) - 1), -1 };
            if (c >= next.effects.size() || i >= next.effects[c]->items.size())
                continue;
            const auto* other = dynamic_cast<const Effect::EffectItemNumber*>(next.effects[c]->items[i]);
            if (other && !other->values.empty())
                nextValues[item] = { other->valueAt(static_cast<int>(other->values.size()) - 1), -1 };
        }
    }
    const int joint = next.start;
    // The end has to grow first, or insertSection would clamp the boundary to the old last frame.
    // Joining 0..9 with 10..19 sets end to 19 and puts the boundary at offset 10.
    end = next.end;
    insertSection(joint, &ownValues);
    // The old last value now sits at the joint, so the last point can take next's last value.
    // Items without a counterpart in next keep their own.
    storePoint(*this, nextValues, true);
    return true;
}

// Also fine for a detached copy that holds the group pointer without being a member: erasing an
// absent key does nothing. The entry is erased before the pointer is released, since that may
// destroy the group.
void Object::leaveGroup()
{
    if (!group)
        return;
    group->members_.erase(this);
    group.reset();
}

void Object::joinGroup(const std::shared_ptr<Group>& newGroup)
{
    leaveGroup();
    if (!newGroup)
        return;
    group = newGroup;
    // The entry is weak, so membership does not keep the object alive; the object holds the group,
    // not the other way round.
    group->members_[this] = weak_from_this();
}

} // namespace Edit
