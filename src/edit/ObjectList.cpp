// Detached object copies for pasting, with their extent and fit tests.
#include "edit/ObjectList.h"

#include <algorithm>

#include "edit/LayerObjectManager.h"
#include "edit/Object.h"
#include "edit/Scene.h"
#include "edit/UpdateSection.h"

namespace Edit {

void ObjectList::pushObject(const Object& object)
{
    auto copy = std::make_shared<Object>();
    // The whole content, the name included: a paste or an alias keeps the names the user gave.
    copy->copyContentFrom(object);
    // The copy shares the group pointer without joining it: it is no member of the scene.
    copy->group = object.group;
    objects.push_back(std::move(copy));
}

void ObjectList::updateRange()
{
    layerSpans.clear();
    if (objects.empty()) {
        lowestLayer = highestLayer = earliestStart = latestEnd = 0;
        return;
    }
    lowestLayer = highestLayer = objects.front()->layer;
    earliestStart = objects.front()->start;
    latestEnd = objects.front()->end;
    for (const auto& o : objects) {
        auto [entry, fresh] = layerSpans.try_emplace(o->layer, Span { o->start, o->end });
        if (!fresh) {
            entry->second.start = std::min(entry->second.start, o->start);
            entry->second.end = std::max(entry->second.end, o->end);
        }
        lowestLayer = std::min(lowestLayer, o->layer);
        highestLayer = std::max(highestLayer, o->layer);
        earliestStart = std::min(earliestStart, o->start);
        latestEnd = std::max(latestEnd, o->end);
    }
}

bool ObjectList::findFreeFrame(const LayerObjectManager& scene, int32_t dl, int32_t& df) const
{
    for (const auto& [layer, span] : layerSpans) {
        const auto& slot = scene.getLayerSlot(layer + dl);
        const size_t after = slot.upperBoundByStartFrame(span.end + df);
        if (after == 0)
            continue;
        const auto& last = slot.objects[after - 1];
        if (last->end >= span.start + df) {
            df = last->end - span.start + 1;
            return false;
        }
    }
    return true;
}

std::shared_ptr<Object> ObjectList::insertObjects(SectionHost& host, int32_t dl, int32_t df, bool focusFirst)
{
    UpdateSection section(host);
    section.updateLayer = true;
    section.updateTimeSetting = true;
    section.notifyObject = true;
    return section.scene->insertObjectList(*this, section, dl, df, focusFirst);
}

bool ObjectList::findFreeLayer(const LayerObjectManager& scene, int32_t& dl) const
{
    int32_t df = 0;
    if (findFreeFrame(scene, dl, df))
        return true;
    ++dl;
    return false;
}

} // namespace Edit
