// Searches on one layer slot and its tidy marks.
#include "edit/SceneLayer.h"

#include <algorithm>
#include <climits>
#include <cstdlib>

#include "edit/Layer.h"
#include "edit/Object.h"

namespace Edit {

namespace {
// The searches return references, so "nothing found" needs an empty pointer that outlives the
// call.
const std::shared_ptr<Object> noObject;
} // namespace

SceneLayer::SceneLayer(int layerIndex)
    : layer(std::make_shared<Layer>())
{
    layer->layerIndex = layerIndex;
}

// Binary search: it relies on objects being sorted and not overlapping, so that their ends ascend
// as well as their starts. Between a change and the tidy pass that order may not hold.
size_t SceneLayer::lowerBoundByEndFrame(int frame) const
{
    return static_cast<size_t>(std::partition_point(objects.begin(), objects.end(), [frame](const auto& o) {
        return o->end < frame;
    }) - objects.begin());
}

size_t SceneLayer::upperBoundByStartFrame(int frame) const
{
    return static_cast<size_t>(std::partition_point(objects.begin(), objects.end(), [frame](const auto& o) {
        return o->start <= frame;
    }) - objects.begin());
}

const std::shared_ptr<Object>& SceneLayer::findObjectAtFrame(int frame) const
{
    const size_t i = lowerBoundByEndFrame(frame);
    // The search only proves that the object ends at or after frame. With objects 0..9 and 20..29,
    // frame 15 finds the second, whose start of 20 rules it out.
    if (i < objects.size() && objects[i]->start <= frame)
        return objects[i];
    return noObject;
}

const std::shared_ptr<Object>& SceneLayer::findObjectNearRange(int a, int b) const
{
    const int mid = (a + b) / 2;
    const std::shared_ptr<Object>* best = &noObject;
    long long bestDistance = 0;
    // Starts at the first object ending at or after a and stops at the first one starting after b,
    // so just the objects meeting the range are measured.
    for (size_t i = lowerBoundByEndFrame(a); i < objects.size() && objects[i]->start <= b; ++i) {
        const auto& o = objects[i];
        const long long distance = std::min(
            std::llabs(static_cast<long long>(o->start) - mid), std::llabs(static_cast<long long>(o->end) - mid));
        // The strict comparison keeps the earlier object on a tie. For range 0..20 the middle is
        // 10: object 0..4 has distance 6, object 12..30 has distance 2 and wins.
        if (!*best || distance < bestDistance) {
            best = &o;
            bestDistance = distance;
        }
    }
    return *best;
}

int32_t SceneLayer::nextObjectStart(const Object& object) const
{
    int32_t next = INT32_MAX;
    for (const auto& o : objects)
        if (o.get() != &object && o->layer == object.layer && o->start > object.start)
            next = std::min(next, o->start);
    return next;
}

int32_t SceneLayer::previousObjectEnd(const Object& object) const
{
    int32_t previous = INT32_MIN;
    for (const auto& o : objects)
        if (o.get() != &object && o->layer == object.layer && o->start < object.start)
            previous = std::max(previous, o->end);
    return previous;
}

void SceneLayer::removeObjectsIf(const std::function<bool(const std::shared_ptr<Object>&)>& predicate)
{
    std::erase_if(objects, predicate);
}

void SceneLayer::removeObject(const Object& object)
{
    removeObjectsIf([&object](const std::shared_ptr<Object>& o) { return o.get() == &object; });
}

std::shared_ptr<Layer> SceneLayer::resetLayer()
{
    auto fresh = std::make_shared<Layer>();
    fresh->layerIndex = layer->layerIndex;
    // Holders of the old record's shared pointer can tell from -1 that it no longer belongs to a
    // slot; the index has to be copied to the new record first.
    layer->layerIndex = -1;
    layer = fresh;
    return fresh;
}

void SceneLayer::markChanged(const Object& object)
{
    sortNeeded = 1;
    if (object.hasLayerRange)
        rangesNeeded = 1;
}

void SceneLayer::markRemoved(const Object& object)
{
    // Taking an object out leaves the rest in order, so no sort is requested.
    removeNeeded = 1;
    if (object.hasLayerRange)
        rangesNeeded = 1;
}

} // namespace Edit
