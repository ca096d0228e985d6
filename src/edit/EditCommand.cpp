// The steps every command shares: targets, removal, selection clearing, closing gaps and
// the edit event.
#include "edit/EditCommand.h"

#include <algorithm>
#include <map>

#include "edit/EditEvent.h"
#include "edit/EditService.h"
#include "edit/Object.h"
#include "edit/Scene.h"
#include "edit/SectionFile.h"
#include "edit/UndoService.h"
#include "edit/UpdateSection.h"
#include "effect/core/EffectBase.h"

namespace Edit {

EditCommand::EditCommand(EditService& service, CommandDialogs* dialogs)
    : service_(service)
    , dialogs_(dialogs)
{
}

std::vector<std::shared_ptr<Object>> EditCommand::targets() const
{
    std::vector<std::shared_ptr<Object>> result;
    const auto scene = service_.currentScene();
    if (!scene)
        return result;
    // A selection that is not empty shuts out the focus object, even when all its objects are
    // deleted and the result is empty.
    if (!scene->selection.objects.empty()) {
        // A deleted object never becomes a target, even if a selection still names it.
        for (const auto& object : scene->selection.objects)
            if (object->layer >= 0)
                result.push_back(object);
        return result;
    }
    if (scene->focusObject && scene->focusObject->layer >= 0)
        result.push_back(scene->focusObject);
    return result;
}

// The layer is overwritten last, so that the undo record and the slot marking still see the layer
// the object was on. Afterwards -1 marks it as deleted, which is what targets() tests.
void EditCommand::removeFromScene(UpdateSection& section, const std::shared_ptr<Object>& object)
{
    section.undoService().addObjectUndoDelete(object);
    section.scene->markObjectRemoved(*object);
    object->layer = -1;
}

void EditCommand::clearSelection(Scene& scene)
{
    if (scene.selection.objects.empty())
        return;
    // The flags are reset first, because the list about to be cleared is what leads to the
    // objects.
    for (const auto& object : scene.selection.objects)
        object->selected = 0;
    scene.selection.clear();
}

// Works layer by layer with a shift that grows as spans are passed. With spans 10-19 and 30-39
// removed, an object at 20-29 moves by -10 to 10-19, and one at 40-49 moves by -20 to 20-29.
void EditCommand::closeGaps(UpdateSection& section, const std::vector<Span>& spans, bool tidy)
{
    auto& scene = *section.scene;
    if (tidy)
        scene.updateLayer();
    std::map<int32_t, std::vector<Span>> byLayer;
    for (const auto& span : spans)
        byLayer[span.layer].push_back(span);
    for (auto& [layer, list] : byLayer) {
        // Spans on a layer the scene does not have are skipped.
        if (layer < 0 || layer >= scene.layerCount())
            continue;
        std::sort(list.begin(), list.end(), [](const Span& a, const Span& b) { return a.start < b.start; });
        // End frames are inclusive, hence the + 1: the span 10-19 is 10 frames long.
        int64_t shift = -(static_cast<int64_t>(list[0].end) - list[0].start + 1);
        size_t next = 1;
        const auto& slot = scene.getLayerSlot(layer);
        // The slot's order is not touched while walking: only frames change.
        const auto objects = slot.objects;
        // The starting index is looked up once, before any frame on this layer changes.
        for (size_t i = slot.lowerBoundByEndFrame(list[0].end); i < objects.size(); ++i) {
            const auto& object = objects[i];
            // The object's end is still the unshifted one here, so it compares directly with the
            // spans, which are also in old frames.
            while (next < list.size() && list[next].end < object->end) {
                shift -= static_cast<int64_t>(list[next].end) - list[next].start + 1;
                ++next;
            }
            // The undo record must come before the frames are overwritten.
            section.undoService().addObjectUndoUpdate(object);
            object->start = static_cast<int32_t>(object->start + shift);
            object->end = static_cast<int32_t>(object->end + shift);
            scene.markObjectChanged(*object);
        }
    }
}

void EditCommand::sendEditEvent(UpdateSection& section, Object& object, int32_t code, const Object* source,
    int32_t number, const std::wstring& fileName)
{
    if (object.effects.empty() || object.effects.front()->type != Effect::EffectBase::typeInput)
        return;
    EditEvent event;
    event.code = code;
    event.section = &section;
    event.object = &object;
    event.effect = object.effects.front();
    event.source = source;
    event.number = number;
    event.fileName = fileName;
    event.effect->onEvent(event);
}

int32_t EditCommand::defaultEnd(const Scene& scene, int32_t start)
{
    // The zoom divides: never by less than 1, whatever a file or a pane left in it.
    const int32_t zoom = std::max(scene.zoom.value, 1);
    // At zoom 10000 an object starting at 100 ends at 180. The sum is made in 64 bits, so a late
    // start cannot overflow before the limit is applied.
    return static_cast<int32_t>(
        std::min<int64_t>(static_cast<int64_t>(start) + 800000 / zoom, SectionFile::frameLimit));
}

} // namespace Edit
