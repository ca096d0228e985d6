// The functions of the edit section.
#include "plugin/CommonEditSection.h"

#include <cstring>
#include <fstream>
#include <iterator>
#include <set>
#include <thread>

#include "edit/AliasFile.h"
#include "edit/EditCommand.h"
#include "edit/EditService.h"
#include "edit/Object.h"
#include "edit/ObjectList.h"
#include "edit/Scene.h"
#include "edit/SceneLayer.h"
#include "edit/SectionFile.h"
#include "edit/UndoService.h"
#include "edit/UpdateSection.h"
#include "effect/core/EffectBase.h"
#include "effect/item/EffectItem.h"
#include "foundation/Exception.h"
#include "foundation/FileName.h"
#include "foundation/IniFile.h"
#include "foundation/Log.h"
#include "foundation/SettingService.h"
#include "foundation/Singleton.h"
#include "foundation/StringHelper.h"
#include "platform/gui/MainLoop.h"
#include "plugin/CommonPluginService.h"
#include "plugin/FatalFaultHandler.h"
#include "plugin/InputFile.h"
#include "plugin/InputService.h"
#include "plugin/PluginProjectFile.h"

namespace Plugin {
namespace {

// What the functions act on while a callback runs.
struct Bound {
    // Null outside a callback, which is what guarded tests first; bind sets it and unbind clears
    // it.
    Edit::UpdateSection* section = nullptr;
    std::thread::id thread; // the thread running the callback: the only one the record serves
    std::set<const void*> recorded; // objects and effects already saved for undo
    std::wstring module;
    // Holds the text behind the pointer export_object_alias or read_item_value gave out last. The
    // next successful call of either replaces it, so a plug-in has to copy the text before asking
    // again.
    std::string narrowResult;
    // Kept apart from narrowResult, so fetching an alias or an item value leaves a name from
    // object_name readable.
    std::wstring wideResult;
};
// One record serves the whole program, because the table's functions are plain function pointers
// without a context argument. A second bind before unbind would take over the first one's section
// and thread.
Bound bound;

// Runs body as a call of the plug-in into the host: nothing it throws reaches the
// plug-in; the text goes to the log under place and fallback is answered.
template <typename R, typename Body> R guarded(const char* place, R fallback, Body&& body) noexcept
{
    const FatalFaultHandler::HostCall host; // the host's time, not the plug-in's
    try {
        // Both checks throw inside the try, so a misplaced call ends as a log line and the
        // fallback, like any other failure. The type of fallback also fixes R, which is why
        // callers pass a typed null such as OBJECT_REF(nullptr).
        if (!bound.section)
            throw System::Exception(place, "called outside an edit callback.");
        if (std::this_thread::get_id() != bound.thread)
            throw System::Exception(place, "called from another thread than its edit callback's.");
        return body(*bound.section);
    } catch (const std::exception& e) {
        System::Log::warn(place, "%s", e.what());
    } catch (...) {
        System::Log::warn(place, "unknown exception.");
    }
    return fallback;
}

// guarded for the object creators: a creation that fails is logged as such and gives
// no object.
template <typename Body> OBJECT_REF creating(const char* place, const char* what, Body&& body) noexcept
{
    return guarded(place, OBJECT_REF(nullptr), [&](Edit::UpdateSection& section) -> OBJECT_REF {
        // This inner try words the log line for a failed creation. The outer guarded still answers
        // for a call outside the callback or from another thread, and for anything thrown that is
        // not a std::exception.
        try {
            return body(section);
        } catch (const std::exception& e) {
            System::Log::warn(place, "create %s failed (%s)", what, e.what());
            return nullptr;
        }
    });
}

// The scene every scene function works on. Throwing here spares the callers a null check: guarded
// turns it into their fallback.
Edit::Scene& sceneOf(Edit::UpdateSection& section)
{
    if (!section.scene)
        throw System::Exception("Plugin::CommonEditSection", "no current scene.");
    return *section.scene;
}

// The object behind a reference, found in the scene by its address; empty when the
// reference is null, made up or the object has left its layer.
std::shared_ptr<Edit::Object> findObject(const Edit::Scene& scene, OBJECT_REF ref)
{
    if (!ref)
        return {};
    // Only addresses are compared and ref itself is never read through, so a pointer to an object
    // that is long gone simply finds nothing. The shared pointer returned keeps the object alive
    // while the caller changes it.
    for (int32_t layer = 0; layer < scene.layerCount(); ++layer)
        for (const auto& object : scene.getLayerSlot(layer).objects)
            if (object.get() == ref)
                return object->layer >= 0 ? object : nullptr;
    return {};
}

// Saves an object for undo at its first change in a callback. Call it before changing anything:
// later calls for the same object do nothing, so undo returns to the state before the callback and
// not to one halfway through.
void recordObject(Edit::UpdateSection& section, const std::shared_ptr<Edit::Object>& object)
{
    if (bound.recorded.insert(object.get()).second)
        section.undoService().addObjectUndoUpdate(object);
}

// Only sets requests on the section. Functions that change where objects lie must also call
// scene.updateLayer() themselves; a rename needs the flags alone.
void markObjectFlags(Edit::UpdateSection& section)
{
    section.updateTimeSetting = true;
    section.notifyObject = true;
    section.updateLayer = true;
}

// Layer and range of a new object; throws "object overlap" when [frame, end] meets an
// object of an existing layer. walk: a default length moves past the objects there.
void placeObject(Edit::Scene& scene, int layer, int frame, int length, bool walk, int32_t& start, int32_t& end)
{
    constexpr const char* place = "Plugin::CommonEditSection::placeObject";
    if (layer < 0 || frame < 0 || frame > Edit::SectionFile::frameLimit)
        throw System::Exception(place, "invalid layer or frame.", L"layer=%d frame=%d", layer, frame);
    Edit::LayerObjectManager::checkLayerIndex(layer, place);
    // A layer past the scene's last one holds no objects yet, so it has nothing to search and
    // nothing to overlap.
    const bool existing = layer < scene.layerCount();
    // Worked out in 64 bits, as frame plus length, or a walk past many objects, can go beyond what
    // int32_t holds.
    int64_t s = frame;
    // The end frame belongs to the object: frame 10 with length 5 gives 10 to 14. A length of zero
    // or less asks for the default end.
    int64_t e = length > 0 ? int64_t(frame) + length - 1 : Edit::EditCommand::defaultEnd(scene, frame);
    if (length <= 0 && walk && existing) {
        const auto& slot = scene.getLayerSlot(layer);
        // Example: 10 to 19 is wanted and objects lie at 5 to 14 and 20 to 30. The first moves the
        // range to 15 to 24; the second starts after 15, so the end is cut to 19 and the result is
        // 15 to 19.
        for (size_t i = slot.lowerBoundByEndFrame(frame); i < slot.objects.size(); ++i) {
            const auto& other = *slot.objects[i];
            if (s < other.start) {
                // The gap is taken even when it is shorter than the default length. Since s lies
                // before other.start, the shortened range keeps at least one frame.
                if (e >= other.start)
                    e = other.start - 1;
                break;
            }
            // The end moves by as much as the start is about to, which keeps the length. It has to
            // come before s is overwritten, because the step is measured from the old s.
            e += int64_t(other.end) - s + 1;
            s = int64_t(other.end) + 1;
        }
    } else if (existing) {
        const auto& slot = scene.getLayerSlot(layer);
        for (size_t i = slot.lowerBoundByEndFrame(frame); i < slot.objects.size(); ++i) {
            // The first object beginning after the wanted end settles that the range is free; one
            // that begins at or before it is an overlap.
            if (slot.objects[i]->start > e)
                break;
            throw System::Exception(place, "object overlap");
        }
    }
    // Tested before the end is cut to the limit, so the end cannot fall before the start.
    if (s > Edit::SectionFile::frameLimit)
        throw System::Exception(place, "no free frame on the layer.");
    start = int32_t(s);
    end = int32_t(std::min<int64_t>(e, Edit::SectionFile::frameLimit));
}

// Creates an object of the named effect for create_object and create_object_from_media_file. With
// a length of zero or less it moves on to a free place; a given length is kept exactly, and an
// overlap throws.
std::shared_ptr<Edit::Object> createPlaced(
    Edit::UpdateSection& section, const std::wstring& effect, int layer, int frame, int length)
{
    Edit::Scene& scene = sceneOf(section);
    int32_t start = 0, end = 0;
    // Comes before the flags and the creation, so a place that is refused leaves the section and
    // the scene as they were.
    placeObject(scene, layer, frame, length, true, start, end);
    markObjectFlags(section);
    auto object = scene.createObject(effect, layer, start, end);
    section.undoService().addObjectUndoCreate(object);
    // The undo entry for the creation already covers the new object. Noting it here keeps a later
    // rename or move in the same callback from adding an update entry for it.
    bound.recorded.insert(object.get());
    scene.updateLayer();
    return object;
}

// The item named by an effect text ("name" or "name:n") and an item name.
Effect::EffectItem* findItem(const Edit::Object& object, const wchar_t* effectText, const wchar_t* itemName,
    std::shared_ptr<Effect::EffectBase>* owner)
{
    if (!effectText || !itemName)
        return nullptr;
    std::wstring name = effectText;
    int skip = 0;
    // Only a tail made up of digits is a number; any other colon stays part of the effect's name.
    // "Blur:2" looks for "Blur" with skip 2, while "Blur:" and "Blur:a" are taken as whole names.
    const size_t colon = name.rfind(L':');
    if (colon != std::wstring::npos && colon + 1 < name.size()) {
        const std::wstring tail = name.substr(colon + 1);
        // At most eight digits are accepted, so std::stoi cannot run out of range.
        if (tail.find_first_not_of(L"0123456789") == std::wstring::npos && tail.size() < 9) {
            skip = std::stoi(tail);
            name.resize(colon);
        }
    }
    for (const auto& effect : object.effects) {
        if (!effect || name != effect->name)
            continue;
        for (Effect::EffectItem* item : effect->items) {
            if (!item || item->type > 198 || item->name != itemName)
                continue;
            // The number counts from zero, and only effects that have the item use it up. With
            // "Blur:1" the first "Blur" holding the item lowers skip to 0 and the break goes on to
            // the next effect, whose item is returned.
            if (skip-- > 0)
                break;
            // The caller needs the owning effect to save it for undo; readers pass null.
            if (owner)
                *owner = effect;
            return item;
        }
    }
    return nullptr;
}

// Takes an alias text of one object or of a group. One object must fit exactly at layer and frame,
// or the creation fails. A group may slide to another frame, but only when length is zero or less.
OBJECT_REF create_object_from_alias(const char* alias, int layer, int frame, int length)
{
    constexpr const char* place = "Plugin::CommonEditSection::create_object_from_alias";
    return creating(place, "object alias", [&](Edit::UpdateSection& section) -> OBJECT_REF {
        if (!alias)
            throw System::Exception(place, "alias is null.");
        Edit::Scene& scene = sceneOf(section);
        if (layer < 0 || frame < 0)
            throw System::Exception(place, "invalid layer or frame.");
        Edit::LayerObjectManager::checkLayerIndex(layer, place);
        System::IniFile ini;
        ini.loadMemory(alias);
        markObjectFlags(section);
        // An alias of one object with default flags has an empty "Object" section: its
        // presence is what tells it from a group's numbered sections.
        if (ini.sections().count("Object") != 0) {
            int32_t start = 0, end = 0;
            // Passing false for walk makes an occupied place throw "object overlap" even with a
            // default length, unlike create_object, which moves on.
            placeObject(scene, layer, frame, length, false, start, end);
            auto object = Edit::AliasFile::loadObjectAliasFile(scene, ini, layer, start, end, false);
            if (!object)
                return nullptr;
            section.undoService().addObjectUndoCreate(object);
            bound.recorded.insert(object.get());
            scene.updateLayer();
            return object.get();
        }
        auto list = Edit::AliasFile::loadObjectList(ini);
        if (!list || list->objects.empty())
            return nullptr;
        // The group keeps its inner layout and is shifted as a whole, so that its lowest layer and
        // earliest start land on the place asked for. With a lowest layer of 2 and an earliest
        // start of 100, layer 5 and frame 40 give shifts of 3 and -60.
        const int32_t dl = layer - list->lowestLayer;
        const int32_t requested = frame - list->earliestStart;
        int32_t df = requested;
        // Each try may change df. The cap ends the search with an exception, so a crowded scene
        // cannot hold the callback in this loop without end.
        for (int tries = 0; !list->findFreeFrame(scene, dl, df); ++tries)
            if (tries > 100000)
                throw System::Exception(place, "no free place for the objects.");
        // A positive length means this place or none; for a group the length has no other effect,
        // as its objects keep their own.
        if (length > 0 && df != requested)
            return nullptr;
        auto first = scene.insertObjectList(*list, section, dl, df, false);
        scene.updateLayer();
        return first.get();
    });
}

// Finds the object at a frame or, failing that, a later one on the layer: the start is not
// compared with frame, so the plug-in must check it with get_object_layer_frame if it needs an
// object lying on that frame.
OBJECT_REF lookup_object(int layer, int frame)
{
    return guarded("Plugin::CommonEditSection::lookup_object", OBJECT_REF(nullptr),
        [&](Edit::UpdateSection& section) -> OBJECT_REF {
            Edit::Scene& scene = sceneOf(section);
            if (layer < 0 || layer >= scene.layerCount())
                return nullptr;
            const auto& slot = scene.getLayerSlot(layer);
            const size_t i = slot.lowerBoundByEndFrame(frame);
            return i < slot.objects.size() ? slot.objects[i].get() : nullptr;
        });
}

// Counts effects with exactly this name, whatever items they have. Where each has the wanted item,
// the numbers for "name:n" run from 0 to this count less one.
int effect_count(OBJECT_REF ref, const wchar_t* effect)
{
    return guarded("Plugin::CommonEditSection::effect_count", 0, [&](Edit::UpdateSection& section) {
        auto object = findObject(sceneOf(section), ref);
        if (!object || !effect)
            return 0;
        int count = 0;
        for (const auto& e : object->effects)
            if (e && std::wcscmp(e->name, effect) == 0)
                ++count;
        return count;
    });
}

OBJECT_PLACE get_object_layer_frame(OBJECT_REF ref)
{
    constexpr const char* place = "Plugin::CommonEditSection::get_object_layer_frame";
    return guarded(place, OBJECT_PLACE { -1, -1, 0 }, [&](Edit::UpdateSection& section) {
        auto object = findObject(sceneOf(section), ref);
        // Throwing writes the bad reference to the log and answers layer -1, whereas most
        // functions here return their empty value silently.
        if (!object)
            throw System::Exception(place, "invalid object handle");
        return OBJECT_PLACE { object->layer, object->start, object->end };
    });
}

// Gives the object's alias text by saving it to a temporary file and reading that back. The file
// has one fixed name and is overwritten by each call.
const char* export_object_alias(OBJECT_REF ref)
{
    constexpr const char* place = "Plugin::CommonEditSection::export_object_alias";
    return guarded(place, static_cast<const char*>(nullptr), [&](Edit::UpdateSection& section) -> const char* {
        auto object = findObject(sceneOf(section), ref);
        if (!object)
            return nullptr;
        const std::wstring path = System::FileName::expanded(L"%AppData%/alias.tmp");
        Edit::AliasFile::saveObjectAlias(path, *object, true);
        std::ifstream in(System::toNarrow(path), std::ios::binary);
        if (!in)
            throw System::Exception(place, "alias file cannot be read.");
        // Copied into the record because a local string would be gone by the time the plug-in
        // reads the pointer.
        bound.narrowResult.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        return bound.narrowResult.c_str();
    });
}

const char* read_item_value(OBJECT_REF ref, const wchar_t* effect, const wchar_t* item)
{
    return guarded("Plugin::CommonEditSection::read_item_value", static_cast<const char*>(nullptr),
        [&](Edit::UpdateSection& section) -> const char* {
            auto object = findObject(sceneOf(section), ref);
            Effect::EffectItem* found = object ? findItem(*object, effect, item, nullptr) : nullptr;
            if (!found)
                return nullptr;
            bound.narrowResult = found->toString();
            return bound.narrowResult.c_str();
        });
}

// Sets an item from its text form. True tells that the object, effect and item were found and the
// text was handed over; a null value changes nothing.
bool write_item_value(OBJECT_REF ref, const wchar_t* effect, const wchar_t* item, const char* value)
{
    return guarded("Plugin::CommonEditSection::write_item_value", false, [&](Edit::UpdateSection& section) {
        auto object = findObject(sceneOf(section), ref);
        std::shared_ptr<Effect::EffectBase> owner;
        Effect::EffectItem* found = object && value ? findItem(*object, effect, item, &owner) : nullptr;
        if (!found)
            return false;
        section.updateSetting = section.updateTimeSetting = section.updateColorSetting = true;
        section.notifyObject = true;
        // Saved before fromString, so undo gets the old value. The effect is recorded and not its
        // object, and only once per callback however many of its items are written.
        if (bound.recorded.insert(owner.get()).second)
            section.undoService().addEffectUndoUpdate(owner);
        found->fromString(value);
        return true;
    });
}

// Moves an object to another layer, another frame or both, keeping its length. A place that is
// taken or too late gives false, and everything is checked before the first change.
bool relocate_object(OBJECT_REF ref, int layer, int frame)
{
    constexpr const char* place = "Plugin::CommonEditSection::relocate_object";
    return guarded(place, false, [&](Edit::UpdateSection& section) {
        Edit::Scene& scene = sceneOf(section);
        auto object = findObject(scene, ref);
        if (!object || layer < 0 || frame < 0)
            return false;
        Edit::LayerObjectManager::checkLayerIndex(layer, place);
        // The end the object would have: one at 10 to 19 moved to frame 30 ends at 39. The sum is
        // made in 64 bits so that a huge frame cannot wrap past the limit check.
        const int64_t end = int64_t(object->end) + frame - object->start;
        if (end > Edit::SectionFile::frameLimit)
            return false;
        if (layer < scene.layerCount()) {
            const auto& slot = scene.getLayerSlot(layer);
            for (size_t i = slot.lowerBoundByEndFrame(frame); i < slot.objects.size(); ++i) {
                const auto& other = slot.objects[i];
                if (other->start > end)
                    break;
                // The object may overlap its own old place, so shifting 10 to 19 by a few frames
                // on the same layer is allowed.
                if (other != object)
                    return false;
            }
        }
        section.resetSection = true;
        markObjectFlags(section);
        // Has to come before the layer and the range change, or undo would save the new place as
        // the old one.
        recordObject(section, object);
        if (object->layer != layer)
            scene.moveObjectLayer(object, layer);
        // The distance from start to end, one less than the number of frames: 9 for 10 to 19. It
        // must be read before start is overwritten.
        const int32_t length = object->end - object->start;
        object->start = frame;
        object->end = frame + length;
        scene.markObjectChanged(*object);
        scene.updateLayer();
        return true;
    });
}

void remove_object(OBJECT_REF ref)
{
    guarded("Plugin::CommonEditSection::remove_object", 0, [&](Edit::UpdateSection& section) {
        Edit::Scene& scene = sceneOf(section);
        auto object = findObject(scene, ref);
        if (!object)
            return 0;
        markObjectFlags(section);
        // The undo entry and the removal mark are made while the object still has its layer
        // number; once that is -1, its old layer can no longer be read from it.
        section.undoService().addObjectUndoDelete(object);
        scene.markObjectRemoved(*object);
        // A layer of -1 is what marks an object as removed: findObject and focused_object both
        // give null for it from here on.
        object->layer = -1;
        scene.updateLayer();
        return 0;
    });
}

OBJECT_REF focused_object()
{
    return guarded("Plugin::CommonEditSection::focused_object", OBJECT_REF(nullptr),
        [&](Edit::UpdateSection& section) -> OBJECT_REF {
            Edit::Scene& scene = sceneOf(section);
            // Removing an object does not clear the scene's focus, so the layer is checked to keep
            // a removed object from being handed out.
            return scene.focusObject && scene.focusObject->layer >= 0 ? scene.focusObject.get() : nullptr;
        });
}

void focus_object(OBJECT_REF ref)
{
    guarded("Plugin::CommonEditSection::focus_object", 0, [&](Edit::UpdateSection& section) {
        Edit::Scene& scene = sceneOf(section);
        auto object = findObject(scene, ref);
        // A null or unknown reference leaves the focus as it is instead of clearing it, and
        // focusing the same object again sends no notification.
        if (object && scene.focusObject != object) {
            scene.focusObject = object;
            section.notifyFocusObject = true;
        }
        return 0;
    });
}

PROJECT_FILE* project_file_of(EDIT_CALL_TABLE* handle)
{
    constexpr const char* place = "Plugin::CommonEditSection::project_file_of";
    return guarded(place, static_cast<PROJECT_FILE*>(nullptr), [&](Edit::UpdateSection&) -> PROJECT_FILE* {
        CommonPluginService* service = CommonPluginService::instance();
        const CommonPlugin* plugin = service ? service->pluginOfHandle(handle) : nullptr;
        if (!plugin)
            throw System::Exception(place, "invalid edit handle.");
        // projectFile() is not told which plug-in is asking, so the name is set first, taken from
        // the plug-in the handle belongs to.
        PluginProjectFile::setCurrentPlugin(System::toNarrow(plugin->name()));
        return service->projectFile();
    });
}

OBJECT_REF selected_object(int index)
{
    return guarded("Plugin::CommonEditSection::selected_object", OBJECT_REF(nullptr),
        [&](Edit::UpdateSection& section) -> OBJECT_REF {
            const auto& objects = sceneOf(section).selection.objects;
            // Any index out of range, negative ones included, gives null, so a plug-in may simply
            // count up until it gets no object.
            return index >= 0 && size_t(index) < objects.size() ? objects[size_t(index)].get() : nullptr;
        });
}

int selected_object_count()
{
    return guarded("Plugin::CommonEditSection::selected_object_count", 0,
        [&](Edit::UpdateSection& section) { return int(sceneOf(section).selection.objects.size()); });
}

// Shared by the two functions below; screen tells the hook whether x and y are a point to use.
// Either output pointer may be null.
bool layerFrameAt(bool screen, int x, int y, int* layer, int* frame)
{
    return guarded("Plugin::CommonEditSection::mouse_layer_frame", false, [&](Edit::UpdateSection&) {
        CommonPluginService* service = CommonPluginService::instance();
        int l = 0, f = 0;
        if (!service || !service->services().timeline.layerFrameAt)
            return false;
        // The outputs are filled even when the answer is false for a point outside. Without the
        // hook they are left untouched.
        const bool inside = service->services().timeline.layerFrameAt(screen, x, y, l, f);
        if (layer)
            *layer = l;
        if (frame)
            *frame = f;
        return inside;
    });
}

bool mouse_layer_frame(int* layer, int* frame) { return layerFrameAt(false, 0, 0, layer, frame); }

bool screen_to_layer_frame(int x, int y, int* layer, int* frame) { return layerFrameAt(true, x, y, layer, frame); }

bool accepts_media_file(const wchar_t* file, bool strict)
{
    return guarded("Plugin::CommonEditSection::accepts_media_file", false, [&](Edit::UpdateSection&) {
        CommonPluginService* service = CommonPluginService::instance();
        auto* edit = System::Singleton<Edit::EditService>::findInstance();
        if (!file || !service || !edit)
            return false;
        // The loose check asks whether the file counts as an object file. The strict one asks for
        // an input effect by name, the same answer create_object_from_media_file needs before it
        // can build anything.
        if (!strict)
            return service->services().isObjectFile && service->services().isObjectFile(file);
        return edit->commandHooks.inputEffectNameForFile && !edit->commandHooks.inputEffectNameForFile(file).empty();
    });
}

bool read_media_info(const wchar_t* file, MEDIA_FILE_INFO* info, int infoSize)
{
    constexpr const char* place = "Plugin::CommonEditSection::read_media_info";
    return guarded(place, false, [&](Edit::UpdateSection&) {
        if (!file || !info)
            return false;
        // A negative size would turn into a huge one in the size_t cast below.
        if (infoSize < 0)
            throw System::Exception(place, "invalid info size.", L"%d", infoSize);
        CommonPluginService* service = CommonPluginService::instance();
        InputService* input = service ? service->services().input : nullptr;
        if (!input)
            return false;
        auto opened = input->openMediaFile(file);
        if (!opened)
            return false;
        MEDIA_FILE_INFO result {};
        const bool video = opened->flags & InputFile::flagVideo;
        const bool audio = opened->flags & InputFile::flagAudio;
        // A file with the stream flag but a track count of zero still reports one track.
        result.video_tracks = video ? std::max(1, int(opened->videoTrackCount)) : 0;
        result.audio_tracks = audio ? std::max(1, int(opened->audioTrackCount)) : 0;
        double seconds = 0;
        // A single frame is a still picture and adds no length. Otherwise the length is frames
        // times scale over rate: 300 frames at 30000/1001 last 10.01 seconds. With sound of 480000
        // samples at 48000, which is 10 seconds, the longer 10.01 is reported.
        if (video && opened->frameCount > 1 && opened->rate > 0)
            seconds = double(opened->frameCount) * opened->scale / opened->rate;
        if (audio && opened->sampleRate > 0)
            seconds = std::max(seconds, double(opened->audioSampleCount) / opened->sampleRate);
        result.length_seconds = seconds;
        result.width = video ? opened->width : 0;
        result.height = video ? opened->height : 0;
        // Copies no more than the plug-in's structure holds, so one built with a shorter structure
        // gets the leading fields. Bytes beyond this program's structure are not touched.
        std::memcpy(info, &result, std::min<size_t>(size_t(infoSize), sizeof result));
        return true;
    });
}

OBJECT_REF create_object_from_media_file(const wchar_t* file, int layer, int frame, int length)
{
    constexpr const char* place = "Plugin::CommonEditSection::create_object_from_media_file";
    return creating(place, "media file object", [&](Edit::UpdateSection& section) -> OBJECT_REF {
        auto* edit = System::Singleton<Edit::EditService>::findInstance();
        if (!file || !edit || !edit->commandHooks.inputEffectNameForFile)
            return nullptr;
        const std::wstring effect = edit->commandHooks.inputEffectNameForFile(file);
        if (effect.empty())
            return nullptr;
        auto object = createPlaced(section, effect, layer, frame, length);
        // The file goes to the first item of the first effect that takes a path. If there is none,
        // the object is still created and returned, without the file.
        if (!object->effects.empty() && object->effects.front())
            for (Effect::EffectItem* item : object->effects.front()->items)
                if (item && item->acceptsFilePath()) {
                    item->setFilePath(file);
                    break;
                }
        return object.get();
    });
}

OBJECT_REF create_object(const wchar_t* effect, int layer, int frame, int length)
{
    constexpr const char* place = "Plugin::CommonEditSection::create_object";
    return creating(place, "object", [&](Edit::UpdateSection& section) -> OBJECT_REF {
        // Needed before createPlaced, whose std::wstring parameter must not be built from a null
        // pointer.
        if (!effect)
            throw System::Exception(place, "effect name is null.");
        return createPlaced(section, effect, layer, frame, length).get();
    });
}

void move_cursor(int layer, int frame)
{
    guarded("Plugin::CommonEditSection::move_cursor", 0, [&](Edit::UpdateSection& section) {
        Edit::Scene& scene = sceneOf(section);
        // The inner max keeps the upper bound from falling below zero, as std::clamp requires.
        // With no layers, layerCount() - 1 is -1, the bound becomes 0 and the cursor goes to layer
        // 0.
        scene.cursorLayer = std::clamp(layer, 0, std::max(0, scene.layerCount() - 1));
        scene.cursorFrame = std::clamp(frame, 0, std::max(0, scene.lastFrame));
        section.notifyCurrentLayer = section.notifyFrame = true;
        return 0;
    });
}

// Calls one of the timeline's hooks for the plug-in, when the program has set it.
template <auto hook, typename... Args> void callTimeline(const char* place, Args... args)
{
    guarded(place, 0, [&](Edit::UpdateSection&) {
        CommonPluginService* service = CommonPluginService::instance();
        // The hook is a template argument, a pointer to a member of Timeline, so one body serves
        // each of them. An unset hook is skipped without a log line.
        if (service && service->services().timeline.*hook)
            (service->services().timeline.*hook)(args...);
        return 0;
    });
}

void scroll_timeline(int layer, int frame)
{
    callTimeline<&CommonPluginService::Timeline::scrollTo>("Plugin::CommonEditSection::scroll_timeline", layer, frame);
}

void select_frame_range(int start, int end)
{
    callTimeline<&CommonPluginService::Timeline::selectFrameRange>(
        "Plugin::CommonEditSection::select_frame_range", start, end);
}

void set_tempo_grid(float tempo, int beat, float offset)
{
    guarded("Plugin::CommonEditSection::set_tempo_grid", 0, [&](Edit::UpdateSection& section) {
        Edit::Scene& scene = sceneOf(section);
        scene.tempoBeatPerMinute = tempo;
        scene.tempoBeatTime = beat;
        scene.tempoOffsetTime = offset;
        // The program's settings get the same three values as the scene, so both agree; the scene
        // is changed even when no setting service exists.
        if (auto* settings = System::Singleton<Setting::SettingService>::findInstance()) {
            settings->tempoBeatPerMinute = tempo;
            settings->tempoBeatTime = beat;
            settings->tempoOffsetTime = offset;
        }
        // Names the scene that the notification on the next line is about.
        section.sceneIndex = scene.id;
        section.notifyScene = true;
        return 0;
    });
}

// An object without a name of its own answers null, just like an unknown reference.
const wchar_t* object_name(OBJECT_REF ref)
{
    return guarded("Plugin::CommonEditSection::object_name", static_cast<const wchar_t*>(nullptr),
        [&](Edit::UpdateSection& section) -> const wchar_t* {
            auto object = findObject(sceneOf(section), ref);
            if (!object || object->name.empty())
                return nullptr;
            bound.wideResult = object->name;
            return bound.wideResult.c_str();
        });
}

void rename_object(OBJECT_REF ref, const wchar_t* name)
{
    guarded("Plugin::CommonEditSection::rename_object", 0, [&](Edit::UpdateSection& section) {
        auto object = findObject(sceneOf(section), ref);
        if (!object)
            return 0;
        markObjectFlags(section);
        recordObject(section, object);
        // A null name clears the name, after which object_name answers null.
        object->name = name ? name : L"";
        return 0;
    });
}

} // namespace

// Builds the function table handed to a plug-in. It keeps the info pointer and copies nothing, so
// that record must outlive the table's use; bind is what fills it.
EDIT_SECTION CommonEditSection::table(EDIT_STATE_INFO* info)
{
    // The values go to the members by position, so this order must match the declaration of
    // EDIT_SECTION. Two neighbours with the same signature, such as scroll_timeline and
    // select_frame_range, could be swapped without a compile error.
    return EDIT_SECTION {
        info,
        &create_object_from_alias,
        &lookup_object,
        &effect_count,
        &get_object_layer_frame,
        &export_object_alias,
        &read_item_value,
        &write_item_value,
        &relocate_object,
        &remove_object,
        &focused_object,
        &focus_object,
        &project_file_of,
        &selected_object,
        &selected_object_count,
        &mouse_layer_frame,
        &screen_to_layer_frame,
        &accepts_media_file,
        &read_media_info,
        &create_object_from_media_file,
        &create_object,
        &move_cursor,
        &scroll_timeline,
        &select_frame_range,
        &set_tempo_grid,
        &object_name,
        &rename_object,
    };
}

// Must run on the thread that will run the callback, as that thread becomes the only one served.
// The section has to stay alive until unbind, because only its address is kept.
void CommonEditSection::bind(Edit::UpdateSection& section, EDIT_STATE_INFO& info, const std::wstring& module)
{
    bound.section = &section;
    bound.thread = std::this_thread::get_id();
    // Each callback starts with nothing recorded, so its first change to an object is saved for
    // undo again.
    bound.recorded.clear();
    bound.module = module;
    fillState(info, section.scene.get());
}

// Call it once the callback is over. From then on the table's functions log the call and give
// their fallback. The result texts are kept, so pointers already handed out are not cut off here.
void CommonEditSection::unbind()
{
    bound.section = nullptr;
    // Addresses left here could later belong to new objects, which would then pass for already
    // saved.
    bound.recorded.clear();
}

// Takes a snapshot of the scene. Functions such as move_cursor change the scene and not this copy,
// so the plug-in goes on seeing the old values in it.
void CommonEditSection::fillState(EDIT_STATE_INFO& info, const Edit::Scene* scene)
{
    info = EDIT_STATE_INFO {};
    // Without a scene the result is all zeros except the selection, where -1 is used because 0 is
    // a real frame.
    info.selection_start = info.selection_end = -1;
    if (!scene)
        return;
    info.video_width = scene->width;
    info.video_height = scene->height;
    info.video_rate = scene->videoRate;
    info.video_scale = scene->videoScale;
    info.audio_rate = scene->audioRate;
    info.cursor_frame = scene->cursorFrame;
    info.cursor_layer = scene->cursorLayer;
    info.last_frame = scene->lastFrame;
    info.last_layer = scene->lastLayer;
    info.display_frame = scene->displayFrame;
    info.display_layer = scene->displayLayer;
    // The timeline's view belongs to the main thread; other threads read zeros.
    if (CommonPluginService* service = CommonPluginService::instance())
        if (service->services().timeline.visible && Platform::Gui::MainLoop::isMainThread())
            service->services().timeline.visible(info.visible_frames, info.visible_layers);
    info.selection_start = scene->rangeStart;
    info.selection_end = scene->rangeEnd;
    info.tempo_bpm = scene->tempoBeatPerMinute;
    info.tempo_beat = scene->tempoBeatTime;
    info.tempo_offset = scene->tempoOffsetTime;
    info.scene_number = scene->id;
}

} // namespace Plugin
