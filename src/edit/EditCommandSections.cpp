// Creating objects, section boundaries, object and section lengths, names, groups, layer
// lock and visibility, cursor moves and the reach of selected control objects.
#include <algorithm>

#include "edit/CommandDialogs.h"
#include "edit/EditCommand.h"
#include "edit/EditService.h"
#include "edit/EffectManager.h"
#include "edit/Group.h"
#include "edit/Layer.h"
#include "edit/Object.h"
#include "edit/Scene.h"
#include "edit/SectionFile.h"
#include "edit/UndoService.h"
#include "edit/UpdateSection.h"
#include "effect/core/EffectBase.h"
#include "effect/item/EffectItemLayerRange.h"
#include "foundation/Log.h"

namespace Edit {

namespace {

// Creates objects and changes their sections, lengths, names and groups, along with layer flags
// and the cursor. The edits share a pattern: check the input or ask the user, open an
// UpdateSection with flags for what must refresh, begin the undo step, record the old state and
// then change it. Boundaries are stored as middle points relative to the object's start, so
// boundary 1 is middle point 0. Cursor moves go through setCurrentFrame and open no undo step
// here.
void sectionFlags(UpdateSection& section)
{
    section.resetSettingPanes();
    section.notifyObject = true;
}

void lengthFlags(UpdateSection& section)
{
    section.updateLayer = section.resetSection = section.updateTimeSetting = section.notifyObject = true;
}

// Lengths below 2 frames become one frame.
int32_t lengthOf(int32_t frames) { return frames < 2 ? 1 : frames; }

// Adds a boundary at frame. Both references must name the same object, the shared one being needed
// for undo. The item values at the frame are captured before insertSection changes the sections,
// so that they can be handed to the new boundary.
void insertBoundary(UpdateSection& section, Object& object, const std::shared_ptr<Object>& shared, int32_t frame)
{
    section.undoService().addObjectUndoSection(shared);
    const auto values = EffectManager(object).captureItemValues(*section.scene, frame, true);
    object.insertSection(frame, &values);
}

} // namespace

// Creates an object at the first free frame from the one asked for, shortened if the next object
// is near. For frame 10 with a default end of 59 and objects at 0 to 19 and 40 to 60, the start
// moves to 20 and the end to 69, and the second object then limits the end to 39.
void EditCommand::createObject(const std::wstring& name, int32_t layer, int32_t frame, const ObjectCallback& callback)
{
    System::Log::info("Edit::EditCommand::createObject", L"create object [%ls] layer=%d frame=%d", name.c_str(),
        static_cast<int>(layer), static_cast<int>(frame));
    if (frame < 0 || frame > SectionFile::frameLimit) {
        System::Log::warn("Edit::EditCommand::createObject", "frame out of range. frame=%d (0 to %d)",
            static_cast<int>(frame), static_cast<int>(SectionFile::frameLimit));
        return;
    }
    UpdateSection section(service_);
    section.updateLayer = section.updateTimeSetting = section.notifyObject = true;
    auto& scene = *section.scene;
    const auto& slot = scene.expandLayer(layer);
    int64_t start = frame;
    int64_t end = EditCommand::defaultEnd(scene, frame);
    for (size_t i = slot.lowerBoundByEndFrame(frame); i < slot.objects.size(); ++i) {
        const auto& other = *slot.objects[i];
        // The start is free here, so the next object can only limit the end.
        if (start < other.start) {
            if (end >= other.start)
                end = other.start - 1;
            break;
        }
        // The end moves as far as the start does, which keeps the length. The sum is 64-bit
        // because it may pass the int32_t range.
        end += static_cast<int64_t>(other.end) - start + 1;
        start = static_cast<int64_t>(other.end) + 1;
    }
    // Objects on this layer may fill it up to the last frame a project file holds: then
    // there is no room, and an object made past it would not open again once saved.
    if (start > SectionFile::frameLimit) {
        System::Log::warn("Edit::EditCommand::createObject", "no free frame on the layer. layer=%d frame=%d",
            static_cast<int>(layer), static_cast<int>(frame));
        return;
    }
    end = std::min<int64_t>(end, SectionFile::frameLimit);
    // The step begins once a place is certain, so the returns above leave no undo step.
    section.beginUndoStep();
    auto object = scene.createObject(name, layer, static_cast<int32_t>(start), static_cast<int32_t>(end));
    // The callback sets up the object before its creation is recorded and before it takes the
    // focus.
    if (callback)
        callback(object.get(), section);
    section.undoService().addObjectUndoCreate(object);
    if (scene.focusObject != object) {
        scene.focusObject = object;
        section.notifyFocusObject = true;
    }
}

void EditCommand::createSection(const std::shared_ptr<Object>& object, int32_t frame)
{
    System::Log::info("Edit::EditCommand::createSection", "create section layer=%d frame=%d",
        static_cast<int>(object->layer), static_cast<int>(frame));
    UpdateSection section(service_);
    sectionFlags(section);
    section.object = object;
    section.beginUndoStep();
    insertBoundary(section, *object, object, frame);
}

// Adds a boundary to the targets that can be split at this frame and passes over the others, all
// in one undo step.
void EditCommand::createSection(int32_t frame)
{
    const auto list = targets();
    if (list.empty())
        return;
    System::Log::info("Edit::EditCommand::createSection", "create section frame=%d num=%d", static_cast<int>(frame),
        static_cast<int>(list.size()));
    UpdateSection section(service_);
    sectionFlags(section);
    section.beginUndoStep();
    for (const auto& object : list)
        if (object->isSectionSplitFrame(frame))
            insertBoundary(section, *object, object, frame);
}

// Boundaries are numbered from 1. Index 0 would be the object's own start, which is no boundary,
// so it is ignored like an index past the last one.
void EditCommand::deleteSection(const std::shared_ptr<Object>& object, int index)
{
    System::Log::info("Edit::EditCommand::deleteSection", "delete section layer=%d frame=%d section=%d",
        static_cast<int>(object->layer), static_cast<int>(object->start), index);
    if (index < 1 || index > static_cast<int>(object->middlePoints.size()))
        return;
    UpdateSection section(service_);
    sectionFlags(section);
    section.object = object;
    section.beginUndoStep();
    section.undoService().addObjectUndoSection(object);
    object->removeSection(index);
}

void EditCommand::deleteSection(int32_t frame)
{
    const auto list = targets();
    if (list.empty())
        return;
    System::Log::info("Edit::EditCommand::deleteSection", "delete section frame=%d num=%d", static_cast<int>(frame),
        static_cast<int>(list.size()));
    UpdateSection section(service_);
    sectionFlags(section);
    section.beginUndoStep();
    for (const auto& object : list) {
        const int i = object->boundaryAtFrame(frame);
        // Zero means that the object has no boundary on this frame.
        if (i == 0)
            continue;
        section.undoService().addObjectUndoSection(object);
        object->removeSection(i);
    }
}

// Gives all targets the same length. The dialog starts with the length of the first target, both
// ends counted: 10 to 19 gives 10.
void EditCommand::changeObjectLength()
{
    const auto list = targets();
    if (list.empty() || !dialogs_)
        return;
    const auto scene = service_.currentScene();
    const auto frames
        = dialogs_->askFrameLength(L"オブジェクトの長さを変更", *scene, list.front()->end - list.front()->start + 1);
    // An empty answer leaves the objects alone and opens no undo step.
    if (!frames)
        return;
    const int32_t length = lengthOf(*frames);
    System::Log::info("Edit::EditCommand::changeObjectLength", "change object length num=%d length=%d",
        static_cast<int>(list.size()), static_cast<int>(length));
    UpdateSection section(service_);
    lengthFlags(section);
    section.beginUndoStep();
    for (const auto& object : list) {
        section.undoService().addObjectUndoUpdate(object);
        section.scene->stretchObjectLength(*object, length);
    }
}

// Asks for a new length of one section, counted from 0, so an index equal to the number of middle
// points names the last section. The dialog starts with the distance from a to b: for index 0, a
// start of 10 and a first middle point of 40 give 10, 50 and thus 40. A negative index gives 0.
void EditCommand::changeSectionLength(const std::shared_ptr<Object>& object, int index)
{
    const int n = static_cast<int>(object->middlePoints.size());
    if (index > n || !dialogs_)
        return;
    const int32_t a = index <= 0 ? object->start : object->sectionStart(index);
    const int32_t b = index < 0 ? object->start
        : index < n             ? object->start + object->middlePoints[static_cast<size_t>(index)]
                                : object->end;
    const auto frames = dialogs_->askFrameLength(L"区間の長さを変更", *service_.currentScene(), b - a);
    if (!frames)
        return;
    const int32_t length = lengthOf(*frames);
    System::Log::info("Edit::EditCommand::changeSectionLength", "change section length section=%d length=%d", index,
        static_cast<int>(length));
    UpdateSection section(service_);
    lengthFlags(section);
    section.beginUndoStep();
    section.undoService().addObjectUndoUpdate(object);
    section.scene->changeSectionLength(*object, index, length);
}

// An empty result from the dialog keeps the old name, whereas an entered empty string is still
// applied.
void EditCommand::renameObject(const std::shared_ptr<Object>& object)
{
    if (!dialogs_)
        return;
    const auto text = dialogs_->inputString(L"オブジェクト名を変更", object->name);
    if (!text)
        return;
    System::Log::info("Edit::EditCommand::renameObject", "rename object layer=%d frame=%d",
        static_cast<int>(object->layer), static_cast<int>(object->start));
    UpdateSection section(service_);
    section.updateTimeSetting = section.notifyObject = true;
    section.beginUndoStep();
    section.undoService().addObjectUndoUpdate(object);
    object->name = *text;
}

// Joins the selected objects in one new group, with each one's old group state recorded first.
// Fewer than two selected objects make no group.
void EditCommand::setGroup()
{
    const auto scene = service_.currentScene();
    // The selection is copied, so the loop does not depend on the live list.
    const auto selected = scene->selection.objects;
    if (selected.size() < 2)
        return;
    System::Log::info("Edit::EditCommand::setGroup", "set group object num=%d", static_cast<int>(selected.size()));
    UpdateSection section(service_);
    section.beginUndoStep();
    auto group = std::make_shared<Group>();
    for (const auto& object : selected) {
        section.undoService().addObjectUndoGroup(object);
        object->joinGroup(group);
    }
}

void EditCommand::clearGroup()
{
    const auto list = targets();
    System::Log::info("Edit::EditCommand::clearGroup", "clear group object");
    UpdateSection section(service_);
    section.beginUndoStep();
    for (const auto& object : list) {
        section.undoService().addObjectUndoGroup(object);
        object->leaveGroup();
    }
}

void EditCommand::toggleLayerLock() { toggleCursorLayerFlag(&Layer::lock); }

void EditCommand::toggleLayerHide() { toggleCursorLayerFlag(&Layer::hide); }

// Flips one flag of the layer under the cursor; the member pointer lets lock and hide share this
// code. A cursor outside the existing layers acts on the nearest one.
void EditCommand::toggleCursorLayerFlag(uint8_t Layer::*flag)
{
    UpdateSection section(service_);
    section.updateTimeSetting = section.notifyObject = section.notifyLayer = true;
    section.beginUndoStep();
    auto& scene = *section.scene;
    const int32_t index = std::clamp(scene.cursorLayer, 0, scene.layerCount() - 1);
    const auto layer = scene.getLayerSlot(index).layer;
    section.undoService().addLayerUndoUpdate(layer);
    (*layer).*flag = (*layer).*flag ? 0 : 1;
}

void EditCommand::moveCursorToTime()
{
    if (!dialogs_)
        return;
    const auto scene = service_.currentScene();
    // An empty answer leaves the cursor where it is.
    if (const auto frames = dialogs_->askFrameLength(L"指定時間に移動", *scene, scene->cursorFrame))
        service_.setCurrentFrame(*frames);
}

void EditCommand::goToFrame(int32_t frame) { service_.setCurrentFrame(frame); }

// Steps through the start, boundaries and end of the focus object. For an object at 10 to 99 with
// a boundary at 40, a cursor at 5 goes to 10, then to 40, then to 99, and stays there.
void EditCommand::moveCursorToNextSection()
{
    const auto scene = service_.currentScene();
    const auto focus = scene->focusObject;
    if (!focus)
        return;
    const int32_t c = scene->cursorFrame;
    if (c < focus->start) {
        goToFrame(focus->start);
        return;
    }
    const int i = focus->sectionIndexAtFrame(c);
    // Middle point i is where section i ends and the next begins; the last section has none, so
    // the object's end is used.
    if (i < static_cast<int>(focus->middlePoints.size()))
        goToFrame(focus->start + focus->middlePoints[static_cast<size_t>(i)]);
    else if (c != focus->end)
        goToFrame(focus->end);
}

// Goes back to the start of the current section, or to the section before when the cursor is
// already there. For an object at 10 to 99 with a boundary at 40, a cursor at 120 goes to 99, then
// to 40, then to 10.
void EditCommand::moveCursorToPreviousSection()
{
    const auto scene = service_.currentScene();
    const auto focus = scene->focusObject;
    if (!focus)
        return;
    const int32_t c = scene->cursorFrame;
    if (c > focus->end) {
        goToFrame(focus->end);
        return;
    }
    const int i = focus->sectionIndexAtFrame(c);
    const int32_t p = i == 0 ? focus->start : focus->sectionStart(i);
    if (p < c) {
        goToFrame(p);
        return;
    }
    // Reached when the cursor is not behind the section's start. Section 0 begins at the object's
    // start, so stepping back from section 1 uses that directly.
    const int32_t target = i >= 1 ? (i == 1 ? focus->start : focus->sectionStart(i - 1)) : p;
    if (target != c)
        goToFrame(target);
}

// Stretches the selected control objects so that their range reaches the highest selected layer
// number. With that at 7, a control object on layer 2 gets a range of 5.
void EditCommand::adjustTargetLayerRange()
{
    const auto scene = service_.currentScene();
    const auto selected = scene->selection.objects;
    if (!scene->selection.rangedControlSelected || selected.size() < 2)
        return;
    const int32_t h = scene->selection.highestLayer;
    UpdateSection section(service_);
    section.updateLayer = section.updateSetting = section.updateTimeSetting = true;
    section.updateColorSetting = section.notifyObject = true;
    section.beginUndoStep();
    for (const auto& object : selected) {
        // An object already on the highest layer would get a range of 0 and is skipped. The test
        // for effects guards the front() call below.
        if (!object->hasLayerRange || object->layer >= h || object->effects.empty())
            continue;
        section.undoService().addObjectUndoLayerRange(object);
        object->effects.front()->getLayerRange().value = h - object->layer;
        section.scene->expandLayer(object->layer).rangesNeeded = 1;
    }
}

} // namespace Edit
