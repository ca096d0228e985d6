// Delete, split, cut, copy, paste, duplicate, separate audio and the focus-object nudges.
#include <algorithm>
#include <map>

#include "edit/EditCommand.h"
#include "edit/EditEvent.h"
#include "edit/EditService.h"
#include "edit/EffectManager.h"
#include "edit/Group.h"
#include "edit/Object.h"
#include "edit/ObjectList.h"
#include "edit/Scene.h"
#include "edit/UndoService.h"
#include "edit/UpdateSection.h"
#include "effect/anchor/MoveEffect.h"
#include "effect/core/EffectBase.h"
#include "effect/item/EffectItemNumberGroup.h"
#include "foundation/Log.h"

namespace Edit {

// Carries out whole-object edits on the targets or the focus object. The commands return early
// when there is nothing to act on, so that an empty call opens no undo step. Those that change
// objects directly open an UpdateSection, set its flags, begin the undo step and then edit. Copy
// fills the shared clipboard, cut builds on copy, and paste and duplicate both look for free room
// with an ObjectList before inserting from it. The nudges differ in the callback they hand to one
// shared wrapper.
void EditCommand::deleteObject()
{
    const auto list = targets();
    if (list.empty())
        return;
    System::Log::info("Edit::EditCommand::deleteObject", "delete object num=%d", static_cast<int>(list.size()));
    UpdateSection section(service_);
    section.updateLayer = section.updateTimeSetting = section.notifyObject = true;
    section.beginUndoStep();
    for (const auto& object : list)
        removeFromScene(section, object);
    clearSelection(*section.scene);
}

// Replaces each target that crosses the frame with two new objects, the right one starting on the
// frame itself. An object at 0 to 99 split at 40 becomes 0 to 39 and 40 to 99. The pieces are
// recorded as created and the source is removed within the same undo step.
void EditCommand::splitObject(int32_t frame)
{
    const auto list = targets();
    if (list.empty())
        return;
    System::Log::info("Edit::EditCommand::splitObject", "split object num=%d frame=%d", static_cast<int>(list.size()),
        static_cast<int>(frame));
    UpdateSection section(service_);
    section.updateLayer = section.updateTimeSetting = section.notifyObject = true;
    section.beginUndoStep();
    auto& scene = *section.scene;
    auto& undo = section.undoService();
    // Left pieces of objects that shared a group share one new group, right pieces another.
    std::map<const Group*, std::shared_ptr<Group>> leftGroups;
    std::map<const Group*, std::shared_ptr<Group>> rightGroups;
    // A group is made on the first request for an old group and handed out again afterwards, so
    // two sources from one group end up in the same pair of new groups.
    const auto newGroup = [](std::map<const Group*, std::shared_ptr<Group>>& groups, const Group* old) {
        auto& group = groups[old];
        if (!group)
            group = std::make_shared<Group>();
        return group;
    };
    for (const auto& source : list) {
        // Splitting at the first frame would leave the left piece empty, so start must lie before
        // the frame. A split at the last frame is allowed and gives a right piece of one frame.
        if (!(source->start < frame && frame <= source->end))
            continue;
        auto left = scene.addObject(source->layer, source->start, frame - 1);
        auto right = scene.addObject(source->layer, frame, source->end);
        if (!source->splitAt(frame, *left, *right, scene)) {
            // Both pieces are already in the scene when the split is refused. They have no undo
            // entries yet, so marking them removed and detaching them from their layer is enough,
            // and the source stays.
            for (const auto& piece : { left, right }) {
                scene.markObjectRemoved(*piece);
                piece->layer = -1;
            }
            continue;
        }
        sendEditEvent(section, *left, Effect::EffectEvent::objectSplit, source.get(), 0);
        sendEditEvent(section, *right, Effect::EffectEvent::objectSplit, source.get(), 0);
        undo.addObjectUndoCreate(left);
        undo.addObjectUndoCreate(right);
        if (source->group) {
            const auto leftGroup = newGroup(leftGroups, source->group.get());
            const auto rightGroup = newGroup(rightGroups, source->group.get());
            // The undo entry is taken before the join, while the piece still has its earlier group
            // state.
            undo.addObjectUndoGroup(left);
            left->joinGroup(leftGroup);
            undo.addObjectUndoGroup(right);
            right->joinGroup(rightGroup);
        }
        removeFromScene(section, source);
        // The focus must not stay on the removed source, so the piece that begins at the split
        // frame takes it over.
        if (scene.focusObject == source) {
            scene.focusObject = right;
            section.notifyFocusObject = true;
        }
    }
    // The removed sources leave the selection when the section tidies the layers, so a
    // later command never acts on them.
}

// Cuts the targets to the clipboard. With a frame range set the work goes to cutRange, which cuts
// objects at the range borders; otherwise whole objects are copied and then removed.
void EditCommand::cutObject(bool closeGap)
{
    const auto list = targets();
    if (list.empty())
        return;
    const auto scene = service_.currentScene();
    if (scene->rangeStart >= 0 && scene->rangeEnd >= 0) {
        System::Log::info("Edit::EditCommand::cutObject", "cut range object num=%d", static_cast<int>(list.size()));
        cutRange(closeGap, list);
        return;
    }
    System::Log::info("Edit::EditCommand::cutObject", "cut object num=%d", static_cast<int>(list.size()));
    // The copy has to come before the removal, and closeGap reads the clipboard again below for
    // the spans to close.
    copyObject();
    UpdateSection section(service_);
    section.updateLayer = section.resetSection = section.updateTimeSetting = section.notifyObject = true;
    section.beginUndoStep();
    for (const auto& object : list)
        removeFromScene(section, object);
    if (closeGap) {
        std::vector<Span> spans;
        for (const auto& copy : service_.objectClipboard.objects)
            spans.push_back({ copy->layer, copy->start, copy->end });
        closeGaps(section, spans, true);
    }
    clearSelection(*section.scene);
}

// Replaces the clipboard contents with the targets. The old contents are cleared after the check
// for targets, so copying with nothing targeted keeps them.
void EditCommand::copyObject()
{
    const auto list = targets();
    if (list.empty())
        return;
    System::Log::info("Edit::EditCommand::copyObject", "copy object num=%d", static_cast<int>(list.size()));
    auto& clipboard = service_.objectClipboard;
    clipboard.objects.clear();
    for (const auto& object : list)
        clipboard.pushObject(*object);
}

// Pastes the clipboard as one block, moved by a common offset so that objects keep their places
// relative to each other. With a lowest layer of 2 and an earliest start of 100, pasting at layer
// 5, frame 30 starts from dl 3 and df -70.
void EditCommand::pasteObject(int32_t layer, int32_t frame)
{
    auto& clipboard = service_.objectClipboard;
    if (clipboard.objects.empty())
        return;
    System::Log::info(
        "Edit::EditCommand::pasteObject", "paste object num=%d", static_cast<int>(clipboard.objects.size()));
    // The offsets below are read from these bounds, so they have to be current.
    clipboard.updateRange();
    const int32_t dl = layer - clipboard.lowestLayer;
    int32_t df = frame - clipboard.earliestStart;
    const auto scene = service_.currentScene();
    // The empty body leaves it to findFreeFrame to change df between tries. The layer offset is
    // const, so a blocked paste moves along time and not to other layers.
    while (!clipboard.findFreeFrame(*scene, dl, df)) { }
    clipboard.insertObjects(service_, dl, df, false);
}

void EditCommand::pasteObject()
{
    const auto scene = service_.currentScene();
    pasteObject(scene->cursorLayer, scene->cursorFrame);
}

// Copies the targets through a local list, leaving the clipboard alone. The frame offset stays 0
// and room is sought by layer: targets on layers 1 to 3 start the search with dl 2.
void EditCommand::duplicateObject()
{
    const auto list = targets();
    if (list.empty())
        return;
    System::Log::info("Edit::EditCommand::duplicateObject", "duplicate object num=%d", static_cast<int>(list.size()));
    ObjectList copies;
    for (const auto& object : list)
        copies.pushObject(*object);
    copies.updateRange();
    int32_t dl = copies.highestLayer - copies.lowestLayer;
    const auto scene = service_.currentScene();
    while (!copies.findFreeLayer(*scene, dl)) { }
    copies.insertObjects(service_, dl, 0, false);
}

// Tells whether the single target is a video input with sound. The size test comes first because
// effects 0 and 1 are then read directly.
bool EditCommand::canSeparateAudioObject() const
{
    const auto list = targets();
    if (list.size() != 1)
        return false;
    const auto& effects = list.front()->effects;
    return effects.size() >= 2 && effects[0]->type == Effect::EffectBase::typeInput
        && effects[0]->mediaType == Effect::EffectBase::mediaVideoAudio
        && effects[1]->mediaType == Effect::EffectBase::mediaVideoAudio && effects[0]->getAudioTrackInfo(0) != 0;
}

// Adds an audio copy of the movie for each audio track, then gives the movie itself a drawing
// output. The copies are cloned first, while the movie still has its original effect chain.
void EditCommand::separateAudioObject()
{
    if (!canSeparateAudioObject())
        return;
    const auto movie = targets().front();
    System::Log::info(
        "Edit::EditCommand::separateAudioObject", "separate audio layer=%d", static_cast<int>(movie->layer));
    UpdateSection section(service_);
    section.resetSettingPanes();
    section.updateLayer = section.notifyObject = true;
    section.object = movie;
    section.beginUndoStep();
    auto& scene = *section.scene;
    auto& undo = section.undoService();
    // A reported count below 1 still yields one copy.
    const int n = std::max(movie->effects[0]->getAudioTrackInfo(1), 1);
    // The copies added here stand unsorted in their slots until the section's tidy pass,
    // where the sorted look-ups cannot see them: the overlap test walks the whole slot, and
    // each copy takes a layer below the one before.
    const auto taken = [&scene, &movie](int32_t layer) {
        // A layer past the present count has no slot to read yet and counts as free.
        if (layer >= scene.layerCount())
            return false;
        const auto& objects = scene.getLayerSlot(layer).objects;
        return std::any_of(objects.begin(), objects.end(),
            [&movie](const auto& o) { return o->start <= movie->end && o->end >= movie->start; });
    };
    // The search begins on the movie's own layer, which the movie itself occupies. With the movie
    // on layer 3 and layer 5 taken, two tracks go to layers 4 and 6.
    int32_t j = movie->layer;
    for (int i = 0; i < n; ++i, ++j) {
        while (taken(j))
            ++j;
        auto copy = scene.addObject(j, movie->start, movie->end);
        copy->clipping = movie->clipping;
        copy->camera = movie->camera;
        copy->middlePoints = movie->middlePoints;
        EffectManager(*movie).cloneEffects(*copy);
        // The track index is sent just when there are several tracks to tell apart.
        if (n > 1)
            sendEditEvent(section, *copy, EditEvent::audioTrack, nullptr, i);
        undo.addObjectUndoCreate(copy);
        undo.addObjectUndoEffect(copy);
        EffectManager(*copy).setEffectByName(L"音声再生");
        EffectManager(*copy).updateOutputEffect();
    }
    undo.addObjectUndoEffect(movie);
    EffectManager(*movie).setEffectByName(L"標準描画");
    EffectManager(*movie).updateOutputEffect();
}

// Runs a change on the focus object inside one undo step. The move effect is checked before the
// section opens, so the callbacks can use getMoveEffect without testing it, and its undo entry is
// taken before the change.
void EditCommand::nudge(const std::function<void(Object& object)>& change)
{
    const auto scene = service_.currentScene();
    if (!scene || !scene->focusObject)
        return;
    const auto focus = scene->focusObject;
    if (!EffectManager(*focus).getMoveEffect())
        return;
    UpdateSection section(service_);
    section.updateSetting = section.updateTimeSetting = section.updateColorSetting = section.notifyObject = true;
    section.beginUndoStep();
    section.undoService().addEffectUndoUpdate(EffectManager(*focus).getMoveEffect());
    change(*focus);
}

// Moves by steps of the configured size: dx -1 with a delta of 10 adds -10 through the first
// member of the position group, and dy goes to the second in the same way.
void EditCommand::moveFocusObject(int dx, int dy)
{
    const double delta = service_.mediaMoveDelta.get();
    nudge([&](Object& object) {
        const auto move = EffectManager(object).getMoveEffect();
        // Both members are indexed below, so a group with fewer than two is left unchanged.
        if (!move->positionGroup || move->positionGroup->members.size() < 2)
            return;
        move->positionGroup->members[0]->addValueAll(dx * delta);
        move->positionGroup->members[1]->addValueAll(dy * delta);
    });
}

void EditCommand::zoomFocusObject(int d)
{
    const double delta = service_.mediaZoomDelta.get();
    // An effect without a zoom item leaves the object as it is; rotation below handles its item
    // likewise.
    nudge([&](Object& object) {
        const auto move = EffectManager(object).getMoveEffect();
        if (move->zoomItem)
            move->zoomItem->addValueAll(d * delta);
    });
}

void EditCommand::rotateFocusObject(int d)
{
    const double delta = service_.mediaRotateDelta.get();
    nudge([&](Object& object) {
        const auto move = EffectManager(object).getMoveEffect();
        if (move->rotationItem)
            move->rotationItem->addValueAll(d * delta);
    });
}

} // namespace Edit
