// Reading and writing alias files.
#include "edit/AliasFile.h"

#include <algorithm>

#include "edit/EffectManager.h"
#include "edit/GroupIdMap.h"
#include "edit/LayerObjectManager.h"
#include "edit/Object.h"
#include "edit/ObjectList.h"
#include "edit/Scene.h"
#include "edit/SceneLayer.h"
#include "edit/SectionFile.h"
#include "effect/core/EffectBase.h"
#include "foundation/Exception.h"

namespace Edit {

namespace {

// Takes 64 bits so that a sum past the 32-bit range is still compared correctly before the callers
// narrow it to int32_t. Both 0 and frameLimit itself are accepted.
void checkFrame(int64_t frame, const char* place)
{
    if (frame < 0 || frame > SectionFile::frameLimit)
        throw System::Exception(place, "invalid frame number list.", L"frame=%lld range=0..%d",
            static_cast<long long>(frame), SectionFile::frameLimit);
}

// Moves [start, end] on the slot into the first gap at or after start. keepLength: the
// range keeps its length and moves past objects it meets; otherwise its end is cut at the
// next object's start.
void fitIntoGap(const SceneLayer& slot, int64_t& start, int64_t& end, bool keepLength)
{
    // The search takes an int, so a start beyond that range is clamped first. The loop goes on
    // after each shift because the moved range may meet the next object.
    for (size_t i = slot.lowerBoundByEndFrame(static_cast<int>(std::min<int64_t>(start, INT32_MAX)));
         i < slot.objects.size(); ++i) {
        const auto& object = *slot.objects[i];
        if (object.layer < 0 || object.end < start)
            continue;
        if (keepLength) {
            // The gap fits only if both ends lie before the object. With the range 10 to 19 and an
            // object at 15 to 30, the end collides, so the shift is 31 - 10 = 21 and the range
            // becomes 31 to 40.
            if (start < object.start && end < object.start)
                return;
            const int64_t shift = static_cast<int64_t>(object.end) + 1 - start;
            start += shift;
            end += shift;
        } else {
            // The start is free here, so only the end gives way: 10 to 50 before an object at 30
            // to 40 becomes 10 to 29.
            if (start < object.start) {
                end = std::min<int64_t>(end, object.start - 1);
                return;
            }
            // The start lies inside the object, so both ends move on. For 35 to 50 and an object
            // at 30 to 40, end grows by 6 to 56 and start becomes 41. The end must be changed
            // first, since its sum uses the old start.
            end += static_cast<int64_t>(object.end) - start + 1;
            start = static_cast<int64_t>(object.end) + 1;
        }
    }
}

void removeFromSlot(Scene& scene, const std::shared_ptr<Object>& object)
{
    // The layer number is copied first because the field is overwritten with -1 before the slot is
    // looked up.
    const int32_t layer = object->layer;
    object->leaveGroup();
    object->layer = -1;
    scene.expandLayer(layer).removeObject(*object);
}

} // namespace

std::shared_ptr<Object> AliasFile::loadObjectAliasFile(
    Scene& scene, const System::IniFile& ini, int32_t layer, int32_t start, int32_t defaultEnd, bool fit)
{
    const char* place = "Edit::LayerObjectManager::loadObjectAliasFile";
    // A whole-object alias of an object with default flags has an empty "Object" section:
    // the section's presence is what counts.
    if (ini.sections().count("Object") == 0)
        throw System::Exception(place, "no object section.");
    const auto section = ini.getSection("Object");
    LayerObjectManager::checkLayerIndex(layer, place);
    checkFrame(start, place);
    std::vector<int32_t> frames;
    // Without a frame entry the list stays empty and defaultEnd remains the end.
    if (!section.find("frame").text.empty())
        frames = SectionFile::readFrameList(section, place);
    int64_t s = start;
    int64_t end = defaultEnd;
    // The stored frames give only the length, not the place: 100, 150, 199 loaded at 20 ends at 20
    // + 99 = 119. The minimum of 1 also covers a list whose last frame is not after its first.
    if (frames.size() >= 2)
        end = s + std::max<int64_t>(static_cast<int64_t>(frames.back()) - frames.front(), 1);

    // A layer at or past layerCount() has no slot yet, so nothing can overlap there and
    // getLayerSlot must not be asked for it.
    const bool slotExists = layer < scene.layerCount();
    if (!fit) {
        if (slotExists && end >= s
            && scene.getLayerSlot(layer).findObjectNearRange(
                static_cast<int>(s), static_cast<int>(std::min<int64_t>(end, INT32_MAX))))
            throw System::Exception(place, "object overlap", L"layer=%d frame=%lld", layer, static_cast<long long>(s));
    } else if (slotExists) {
        // Three or more frames mean inner boundaries, which a cut end could leave outside the
        // object, so such a range moves as a whole instead.
        fitIntoGap(scene.getLayerSlot(layer), s, end, frames.size() >= 3);
    }
    // Still possible when the alias has no usable frame list and the caller's defaultEnd lies
    // before start.
    if (end < s)
        throw System::Exception(place, "invalid frame number list.");
    // Fitting may have pushed the range past the limit, so both ends are checked again before they
    // are narrowed.
    checkFrame(s, place);
    checkFrame(end, place);

    auto object = scene.addObject(layer, static_cast<int32_t>(s), static_cast<int32_t>(end));
    // The object is already in the scene while its content is read, so a failure has to take it
    // out again before the exception goes on.
    try {
        SectionFile::loadFlags(*object, section);
        // The offset turns stored frames into placed ones: with the list 100, 150, 199 placed at
        // 20 it is -80, which puts the boundary 150 at 70.
        if (frames.size() >= 3)
            SectionFile::insertBoundaries(*object, frames, s - frames.front(), place);
        SectionFile::loadEffects(*object, ini, "Object", "Edit::Object::loadEffectIniFile");
    } catch (...) {
        removeFromSlot(scene, object);
        throw;
    }
    return object;
}

void AliasFile::pushObjectAliasFileToObjectList(
    const System::IniFile& ini, const std::string& sectionName, GroupIdMap& groups, ObjectList& list)
{
    const char* place = "Edit::LayerObjectManager::pushObjectAliasFileToObjectList";
    const auto section = ini.getSection(sectionName);
    const int32_t layer = SectionFile::readLayerIndex(section, place);
    const auto frames = SectionFile::readFrameList(section, place);
    // Unlike the one-object reader, this one has no default end, so both a first and a last frame
    // are required. Equal frames are accepted.
    if (frames.size() < 2)
        throw System::Exception(place, "not enough frame number list.", L"section=%s", sectionName.c_str());
    if (frames.back() < frames.front())
        throw System::Exception(place, "invalid frame number list.", L"section=%s", sectionName.c_str());
    auto object = std::make_shared<Object>();
    object->layer = layer;
    object->start = frames.front();
    object->end = frames.back();
    SectionFile::loadFlags(*object, section);
    // The offset is 0 because the object keeps the frames stored in the file; placing the list
    // comes later.
    SectionFile::insertBoundaries(*object, frames, 0, place);
    // A missing, zero or negative number means no group. The caller passes the same map for each
    // section, so equal numbers can lead to one group.
    const int group = section.find("group").toInt(0);
    if (group > 0)
        object->joinGroup(groups.groupOf(group));
    SectionFile::loadEffects(*object, ini, sectionName, "Edit::Object::loadEffectIniFile");
    // The push comes while the object is still in its group; only then does this temporary leave
    // it, before it is dropped.
    list.pushObject(*object);
    object->leaveGroup();
}

std::unique_ptr<ObjectList> AliasFile::loadObjectList(const System::IniFile& ini)
{
    auto list = std::make_unique<ObjectList>();
    GroupIdMap groups;
    // Reading ends at the first empty or missing section, so with 0, 1 and 3 present only two
    // objects load. With no section 0 the list comes back empty, without an exception.
    for (int n = 0;; ++n) {
        const std::string name = SectionFile::formatInt(n);
        if (ini.getSection(name).empty())
            break;
        pushObjectAliasFileToObjectList(ini, name, groups, *list);
    }
    // Callers place the list by its extent: one left at zero would land every object
    // off by its own first layer and frame, over whatever lies there.
    list->updateRange();
    return list;
}

void AliasFile::loadEffectAliasFile(Object& object, const System::IniFile& ini, const Effect::EffectBase* target)
{
    for (int i = 0;; ++i) {
        const auto section = ini.getIndexedSection("Effect", i);
        if (section.empty()) {
            // Running out of sections ends the loop normally, except at the first one: an alias
            // without any effect is an error.
            if (i == 0)
                throw System::Exception("Edit::Object::loadEffectAliasFile", "no effect defined.");
            return;
        }
        const size_t index = SectionFile::addEffect(object, section.getValue("effect.name").toString(), section, false);
        // The effect is looked up by the index addEffect returned and then moved, so without a
        // target it stays where it was added.
        if (target)
            EffectManager(object).moveEffectUpTo(*object.effects[index], *target);
    }
}

std::shared_ptr<Object> AliasFile::loadObjectAliasFileEffect(
    Scene& scene, const System::IniFile& ini, int32_t layer, int32_t start, int32_t end)
{
    const char* place = "Edit::LayerObjectManager::loadObjectAliasFileEffect";
    LayerObjectManager::checkLayerIndex(layer, place);
    checkFrame(start, place);
    checkFrame(end, place);
    // The slot has to exist before fitIntoGap can search it, so the layer is expanded first.
    scene.expandLayer(layer);
    int64_t s = start;
    int64_t e = end;
    // An effect alias brings no boundaries, so the end may be cut at the next object.
    fitIntoGap(scene.getLayerSlot(layer), s, e, false);
    if (e < s)
        throw System::Exception(place, "invalid frame number list.");
    checkFrame(s, place);
    checkFrame(e, place);
    auto object = scene.addObject(layer, static_cast<int32_t>(s), static_cast<int32_t>(e));
    try {
        loadEffectAliasFile(*object, ini, nullptr);
    } catch (...) {
        removeFromSlot(scene, object);
        throw;
    }
    return object;
}

void AliasFile::saveObjectAlias(const std::wstring& path, const Object& object, bool withFrames)
{
    System::IniFile::Save file(path);
    file.writeSection("Object");
    // An alias saved without frames takes its length from the defaultEnd given when it is loaded.
    if (withFrames)
        SectionFile::writeFrameList(file, object);
    SectionFile::writeFlags(file, object);
    SectionFile::writeEffectSections(file, object, "Object");
    file.close();
}

void AliasFile::saveObjectListAlias(const std::wstring& path, const std::vector<std::shared_ptr<Object>>& objects)
{
    System::IniFile::Save file(path);
    // Group numbers are handed out by this map, so they have meaning only within the one file.
    GroupIdMap groups;
    for (size_t n = 0; n < objects.size(); ++n) {
        const auto& object = *objects[n];
        // Names must run from 0 without gaps, because loadObjectList stops at the first missing
        // number.
        const std::string name = SectionFile::formatInt(static_cast<int64_t>(n));
        file.writeSection(name);
        file.writeValue("layer", SectionFile::formatInt(object.layer));
        SectionFile::writeFrameList(file, object);
        SectionFile::writeFlags(file, object);
        // An object without a group writes no entry, which the reader takes as 0.
        if (object.group)
            file.writeValue("group", SectionFile::formatInt(groups.numberOf(object.group)));
        SectionFile::writeEffectSections(file, object, name);
    }
    file.close();
}

void AliasFile::saveEffectAlias(const std::wstring& path, const Effect::EffectBase& effect)
{
    System::IniFile::Save file(path);
    // One effect is written as index 0, where loadEffectAliasFile starts; it finds no Effect.1 and
    // stops.
    file.writeSection("Effect.0");
    effect.saveIniSectionParameter(file);
    file.close();
}

} // namespace Edit
