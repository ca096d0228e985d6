// Layer slots: tidying, growing, moving, inserting and deleting them, and placing and
// resizing objects on them.
#include "edit/LayerObjectManager.h"

#include <algorithm>
#include <climits>
#include <cmath>

#include "edit/EffectOperations.h"
#include "edit/GroupIdMap.h"
#include "edit/Layer.h"
#include "edit/Object.h"
#include "edit/ObjectList.h"
#include "edit/Scene.h"
#include "edit/SectionFile.h"
#include "edit/UndoService.h"
#include "edit/UpdateSection.h"
#include "effect/core/EffectBase.h"
#include "effect/item/EffectItemLayerRange.h"
#include "foundation/Exception.h"
#include "foundation/Log.h"

namespace Edit {

namespace {
// Read by every out-of-range lookup, on any thread; never written.
const SceneLayer& emptySlot()
{
    static const SceneLayer slot(-1);
    return slot;
}

constexpr int32_t reachAll = 1000000;

// The last frame an object may grow to: before the next object of its layer, and no
// later than a project file can hold, so that what is saved also opens again.
int64_t lastFreeFrame(const SceneLayer& slot, const Object& object)
{
    return std::min<int64_t>(static_cast<int64_t>(slot.nextObjectStart(object)) - 1, SectionFile::frameLimit);
}
} // namespace

void LayerObjectManager::checkLayerIndex(int32_t layer, const char* place)
{
    if (layer < 0 || layer >= layerLimit)
        throw System::Exception(place, "invalid layer index.", L"layer=%d (0 to %d)", layer, layerLimit - 1);
}

LayerObjectManager::LayerObjectManager() { layers_.push_back(std::make_unique<SceneLayer>(0)); }

LayerObjectManager::~LayerObjectManager() = default;

void LayerObjectManager::updateLayer()
{
    lastLayer = 0;
    lastFrame = 0;
    for (int32_t i = 0; i < layerCount(); ++i) {
        auto& s = slot(i);
        if (s.removeNeeded) {
            std::erase_if(s.objects, [i](const auto& o) { return o->layer != i; });
            s.removeNeeded = 0;
        }
        if (s.sortNeeded) {
            std::stable_sort(
                s.objects.begin(), s.objects.end(), [](const auto& a, const auto& b) { return a->start < b->start; });
            s.sortNeeded = 0;
        }
        if (s.rangesNeeded) {
            s.controlRanges.clear();
            for (const auto& o : s.objects) {
                if (!o->hasLayerRange || o->effects.empty())
                    continue;
                int32_t reach = o->effects.front()->getLayerRange().value;
                if (reach == 0)
                    reach = reachAll;
                s.controlRanges.push_back({ o->start, o->end, reach });
            }
            s.rangesNeeded = 0;
        }
        if (!s.objects.empty()) {
            lastFrame = std::max(lastFrame, s.objects.back()->end);
            lastLayer = i;
        }
    }
    afterUpdateLayer();
}

const SceneLayer& LayerObjectManager::getLayerSlot(int32_t index) const
{
    if (index < 0 || index >= layerCount())
        return emptySlot();
    return *layers_[static_cast<size_t>(index)];
}

SceneLayer& LayerObjectManager::expandLayer(int32_t index)
{
    checkLayerIndex(index, "Edit::LayerObjectManager::expandLayer");
    while (layerCount() <= index)
        layers_.push_back(std::make_unique<SceneLayer>(layerCount()));
    return slot(index);
}

void LayerObjectManager::clearAll()
{
    for (auto& s : layers_)
        for (auto& o : s->objects)
            o->layer = -1;
    layers_.clear();
    layers_.push_back(std::make_unique<SceneLayer>(0));
    updateLayer();
}

void LayerObjectManager::swapSlots(int32_t a, int32_t b)
{
    // Only the slot's own objects follow it: one that was deleted or moved away in this
    // section still stands in the list until the tidy pass and must keep its index.
    auto renumber = [](SceneLayer& s, int32_t from, int32_t to) {
        s.layer->layerIndex = to;
        for (auto& o : s.objects)
            if (o->layer == from)
                o->layer = to;
    };
    renumber(slot(a), a, b);
    renumber(slot(b), b, a);
    std::swap(layers_[static_cast<size_t>(a)], layers_[static_cast<size_t>(b)]);
}

bool LayerObjectManager::moveLayer(int32_t a, int32_t b)
{
    if (a == b || a < 0 || b < 0 || a >= layerCount() || b >= layerCount())
        return false;
    const int32_t step = a < b ? 1 : -1;
    for (int32_t i = a; i != b; i += step)
        swapSlots(i, i + step);
    return true;
}

std::shared_ptr<Layer> LayerObjectManager::insertLayer(int32_t position, std::shared_ptr<Layer> layer)
{
    checkLayerIndex(position, "Edit::LayerObjectManager::insertLayer");
    const int32_t index = std::min(lastLayer + 1, layerLimit - 1);
    expandLayer(std::max(index, position));
    int32_t at = index;
    if (moveLayer(index, position))
        at = position;
    auto& s = slot(at);
    if (layer) {
        s.layer = std::move(layer);
        s.layer->layerIndex = at;
        return s.layer;
    }
    return s.resetLayer();
}

std::shared_ptr<Layer> LayerObjectManager::deleteLayer(int32_t index)
{
    checkLayerIndex(index, "Edit::LayerObjectManager::deleteLayer");
    if (index >= layerCount())
        return nullptr; // no such slot: nothing to delete
    auto& s = slot(index);
    for (auto& o : s.objects)
        if (o->layer == index) // not one that only waits to leave for another slot
            o->layer = -1;
    s.objects.clear();
    s.controlRanges.clear();
    moveLayer(index, lastLayer);
    return slot(std::max(index, std::min(lastLayer, layerCount() - 1))).resetLayer();
}

void LayerObjectManager::forEachControlRange(int32_t layer, int32_t a, int32_t b,
    const std::function<void(int32_t start, int32_t end, bool isLastLayer)>& callback) const
{
    const int32_t top = std::min(layer, layerCount());
    for (int32_t i = 0; i < top; ++i) {
        const auto& ranges = layers_[static_cast<size_t>(i)]->controlRanges;
        auto it = std::partition_point(ranges.begin(), ranges.end(), [a](const auto& r) { return r.end < a; });
        for (; it != ranges.end() && it->start <= b; ++it) {
            const int64_t reachEnd = static_cast<int64_t>(i) + it->reach;
            if (reachEnd >= layer)
                callback(it->start, it->end, reachEnd == layer);
        }
    }
}

std::shared_ptr<Object> LayerObjectManager::createObject(
    const std::wstring& effectName, int32_t layer, int32_t start, int32_t end)
{
    const auto& operations = EffectOperations::require("Edit::LayerObjectManager::createObject");
    const uint8_t rangesWereNeeded = getLayerSlot(layer).rangesNeeded;
    auto object = addObject(layer, start, end);
    auto& s = slot(layer);
    // Only a control object needs the ranges rebuilt, and that is known once it has its effect.
    s.rangesNeeded = rangesWereNeeded;
    try {
        operations.setEffectByName(*object, effectName);
    } catch (...) {
        object->layer = -1;
        s.removeObject(*object);
        throw;
    }
    if (object->hasLayerRange)
        s.rangesNeeded = 1;
    return object;
}

std::shared_ptr<Object> LayerObjectManager::addObject(int32_t layer, int32_t start, int32_t end)
{
    auto& s = expandLayer(layer);
    auto object = std::make_shared<Object>();
    object->layer = layer;
    object->start = start;
    object->end = std::max(start, end);
    s.objects.push_back(object);
    s.sortNeeded = 1;
    s.rangesNeeded = 1;
    return object;
}

void LayerObjectManager::moveObjectLayer(const std::shared_ptr<Object>& object, int32_t layer)
{
    auto& target = expandLayer(layer);
    if (object->layer >= 0 && object->layer < layerCount())
        slot(object->layer).markRemoved(*object);
    object->layer = layer;
    target.markChanged(*object);
    // An object deleted and put back before a tidy pass may still stand in the slot.
    if (std::find(target.objects.begin(), target.objects.end(), object) == target.objects.end())
        target.objects.push_back(object);
}

void LayerObjectManager::markObjectChanged(const Object& object)
{
    if (object.layer >= 0 && object.layer < layerCount())
        slot(object.layer).markChanged(object);
}

void LayerObjectManager::markObjectRemoved(const Object& object)
{
    if (object.layer >= 0 && object.layer < layerCount())
        slot(object.layer).markRemoved(object);
}

int LayerObjectManager::changeObjectLength(Object& object, int32_t length, bool keepEnd)
{
    if (!object.middlePoints.empty())
        return static_cast<int>(object.middlePoints.size());
    const int32_t d = length >= 2 ? length - 1 : 0;
    if (static_cast<int64_t>(object.start) + d == object.end)
        return 0;
    const auto& s = getLayerSlot(object.layer);
    if (d < object.end - object.start) {
        if (keepEnd)
            object.start = object.end - d;
        else
            object.end = object.start + d;
        return 0;
    }
    if (keepEnd) {
        const int32_t previous = s.previousObjectEnd(object);
        object.start = std::max(object.end - d, previous == INT32_MIN ? 0 : previous + 1);
    } else {
        const int64_t wanted = static_cast<int64_t>(object.start) + d;
        object.end = static_cast<int32_t>(std::min<int64_t>(wanted, lastFreeFrame(s, object)));
    }
    return 0;
}

bool LayerObjectManager::stretchObjectLength(Object& object, int32_t length)
{
    if (length < 1)
        return false;
    const int64_t limit = lastFreeFrame(getLayerSlot(object.layer), object);
    const int64_t e = std::min<int64_t>(static_cast<int64_t>(object.start) + length - 1, limit);
    if (e == object.end)
        return false;
    const float x = static_cast<float>(e - object.start) / static_cast<float>(std::max(object.end - object.start, 1));
    std::vector<int32_t> offsets;
    offsets.reserve(object.middlePoints.size());
    int32_t p = 0;
    for (const auto offset : object.middlePoints) {
        p = std::max(p + 1, static_cast<int32_t>(std::trunc(static_cast<float>(offset) * x)));
        offsets.push_back(p);
    }
    const int64_t newEnd = std::max<int64_t>(static_cast<int64_t>(object.start) + p + 1, e);
    // Every section keeps a frame and an object at least two; when that much no longer
    // fits before the next object, the object is left as it is rather than overlap it.
    if (newEnd > limit)
        return false;
    object.middlePoints = std::move(offsets);
    object.end = static_cast<int32_t>(newEnd);
    markObjectChanged(object);
    return true;
}

bool LayerObjectManager::changeSectionLength(Object& object, int32_t section, int32_t length)
{
    const int32_t n = static_cast<int32_t>(object.middlePoints.size());
    if (section < 0 || section > n || length < 1)
        return false;
    const int32_t b = object.sectionStart(section);
    const int32_t c = section < n ? object.start + object.middlePoints[static_cast<size_t>(section)] : object.end;
    const int64_t limit = lastFreeFrame(getLayerSlot(object.layer), object);
    const int64_t e = std::min<int64_t>(static_cast<int64_t>(object.end) + (length - (c - b)), limit);
    const int64_t shift = e - object.end;
    if (shift == 0)
        return false;
    // A section cut below one frame would break the strictly increasing offsets.
    if ((c - b) + shift < 1)
        return false;
    for (int32_t k = section; k < n; ++k)
        object.middlePoints[static_cast<size_t>(k)] += static_cast<int32_t>(shift);
    object.end = static_cast<int32_t>(e);
    markObjectChanged(object);
    return true;
}

std::shared_ptr<Object> LayerObjectManager::insertObjectList(
    ObjectList& list, UpdateSection& section, int32_t dl, int32_t df, bool focusFirst)
{
    // Every target layer is checked before anything is made, so a bad offset pastes nothing.
    for (const auto& item : list.objects) {
        const int64_t layer = static_cast<int64_t>(item->layer) + dl;
        checkLayerIndex(static_cast<int32_t>(std::clamp<int64_t>(layer, -1, layerLimit)),
            "Edit::LayerObjectManager::insertObjectList");
    }
    // Likewise every frame: a copy past the last frame a project file holds would be saved
    // and then dropped when the file is opened again.
    for (const auto& item : list.objects) {
        const int64_t start = static_cast<int64_t>(item->start) + df;
        const int64_t end = static_cast<int64_t>(item->end) + df;
        if (start < 0 || end > SectionFile::frameLimit) {
            System::Log::warn("Edit::LayerObjectManager::insertObjectList",
                "no room for the objects. frame=%lld-%lld (0 to %d)", static_cast<long long>(start),
                static_cast<long long>(end), static_cast<int>(SectionFile::frameLimit));
            return nullptr;
        }
    }
    section.beginUndoStep();
    auto& undo = section.undoService();
    const auto& operations = EffectOperations::require("Edit::LayerObjectManager::insertObjectList");
    // The list's groups are numbered by the first map; the second makes one new group per number.
    GroupIdMap sourceGroups;
    GroupIdMap newGroups;
    std::shared_ptr<Object> first;
    for (const auto& item : list.objects) {
        auto object = addObject(item->layer + dl, item->start + df, item->end + df);
        object->clipping = item->clipping;
        object->camera = item->camera;
        object->middlePoints = item->middlePoints;
        object->name = item->name;
        operations.cloneEffects(*item, *object);
        undo.addObjectUndoCreate(object);
        if (const int32_t number = sourceGroups.numberOf(item->group); number != 0) {
            undo.addObjectUndoGroup(object);
            object->joinGroup(newGroups.groupOf(number));
        }
        if (!first)
            first = object;
    }
    if (focusFirst && first && section.scene->focusObject != first) {
        section.scene->focusObject = first;
        section.notifyFocusObject = true;
    }
    list.layerSpans.clear();
    return first;
}

} // namespace Edit
