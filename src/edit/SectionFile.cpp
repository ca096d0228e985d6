// Scene, layer and object sections of the edit model's files, with range checks on every
// value a file brings in.
#include "edit/SectionFile.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>

#include "edit/CameraText.h"
#include "edit/EffectOperations.h"
#include "edit/Group.h"
#include "edit/GroupIdMap.h"
#include "edit/Layer.h"
#include "edit/Object.h"
#include "edit/Scene.h"
#include "edit/SceneLayer.h"
#include "effect/core/EffectBase.h"
#include "foundation/Exception.h"
#include "foundation/Log.h"
#include "foundation/StringHelper.h"

namespace Edit {

namespace {

using Save = System::IniFile::Save;
using SectionRef = System::IniFile::SectionRef;

// A required integer that must lie in [low, high]; anything else is refused with the
// section and key named, because the value sizes or divides something.
int32_t requireRange(const SectionRef& section, const char* key, int32_t low, int32_t high, const char* place)
{
    // The bounds are inclusive. Unlike readClamped, an unusable value stops the load instead of
    // being adjusted.
    const int value = section.getValue(key).toInt();
    if (value < low || value > high)
        throw System::Exception(place, "ini file parameter out of range.", L"%ls value=%d range=%d..%d",
            section.describe(key).c_str(), value, low, high);
    return value;
}

// An optional integer held to [low, high]; a value outside is clamped and the clamp logged.
int32_t readClamped(const SectionRef& section, const char* key, int32_t defaultValue, int32_t low, int32_t high)
{
    // The default is clamped as well, so a scene value outside the range can't slip through when
    // the key is absent.
    const int value = section.find(key).toInt(defaultValue);
    const int32_t clamped = std::clamp<int32_t>(value, low, high);
    if (clamped != value)
        System::Log::warn("Edit::SectionFile::loadScene", L"value out of range, clamped to %d :%ls value=%d", clamped,
            section.describe(key).c_str(), value);
    return clamped;
}

// An optional float that must be finite and above zero; anything else keeps the default.
float readPositive(const SectionRef& section, const char* key, float defaultValue)
{
    const float value = section.find(key).toFloat(defaultValue);
    // Zero, negative numbers, infinities and NaN all fail here; the default itself is returned
    // unchecked.
    if (std::isfinite(value) && value > 0.0f)
        return value;
    System::Log::warn(
        "Edit::SectionFile::loadScene", L"value out of range, default used :%ls", section.describe(key).c_str());
    return defaultValue;
}

float readFinite(const SectionRef& section, const char* key, float defaultValue)
{
    // Zero and negative numbers are valid here, and a non-finite value is replaced without a log
    // line.
    const float value = section.find(key).toFloat(defaultValue);
    return std::isfinite(value) ? value : defaultValue;
}

std::string joinInts(const std::vector<int32_t>& values)
{
    std::string text;
    for (size_t i = 0; i < values.size(); ++i) {
        if (i)
            text += ',';
        text += SectionFile::formatInt(values[i]);
    }
    return text;
}

// Numbers up to the first piece that does not parse.
std::vector<int32_t> readIntList(const SectionRef& section, const char* key, const std::vector<int32_t>& defaultValue)
{
    const auto& value = section.find(key);
    // An absent key yields the shared emptyValue object, so comparing addresses tells it from a
    // key that is present without text. Just the absent key keeps the default.
    if (value.text.empty() && &value == &System::IniFile::emptyValue())
        return defaultValue;
    std::vector<int32_t> list;
    for (const auto& piece : value.splitComma()) {
        int number = 0;
        // Stops rather than skips: "16,x,-16" gives {16}, while "x,16" gives an empty list, not
        // the default.
        if (!System::IniFile::parseInt(piece, number))
            break;
        list.push_back(number);
    }
    return list;
}

// Rounds to the nearest byte and holds it to 0..255, so a component outside 0..1 still gives two
// hex digits: 0.5 becomes 127.5, then 128, written as 80.
uint8_t colourByte(float value) { return static_cast<uint8_t>(std::clamp(std::lround(value * 255.0f), 0L, 255L)); }

std::string formatColour(const std::array<float, 4>& colour)
{
    // A background without positive alpha is written as empty text, which loadScene turns back
    // into four zeros. Written this way round, the test also catches a NaN alpha. For the others
    // the alpha value itself is not stored.
    if (!(colour[3] > 0.0f))
        return {};
    char text[8];
    std::snprintf(
        text, sizeof text, "%02x%02x%02x", colourByte(colour[0]), colourByte(colour[1]), colourByte(colour[2]));
    return text;
}

// A camera text that cannot be read leaves the default scene camera (and a WARN line).
void readCamera(const SectionRef& section, std::array<float, 14>& view)
{
    CameraText::read(section.find("display.camera").text, view);
}

// A frame entry: base-10, whole text, within 0..frameLimit.
int32_t parseFrame(const std::string& text, const char* place)
{
    const char* first = text.data();
    const char* last = first + text.size();
    while (first < last && (*first == ' ' || *first == '\t'))
        ++first;
    while (last > first && (last[-1] == ' ' || last[-1] == '\t'))
        --last;
    // from_chars accepts a minus sign but no plus sign, so a leading plus is stepped over by hand.
    if (first < last && *first == '+')
        ++first;
    // Read as 64 bits so that a number just beyond int32_t, such as 3000000000, still parses and
    // is refused by the range check with the limits named.
    int64_t value = 0;
    auto [end, error] = std::from_chars(first, last, value);
    if (error != std::errc() || end != last || first == last)
        throw System::Exception(place, "invalid stoi argument", L"frame=%s", text.c_str());
    if (value < 0 || value > SectionFile::frameLimit)
        throw System::Exception(
            place, "invalid frame number list.", L"frame=%s range=0..%d", text.c_str(), SectionFile::frameLimit);
    return static_cast<int32_t>(value);
}

// Whether any live object of the slot meets [start, end]; the slot may be unsorted while
// a file is read, so every object is looked at.
bool overlapsSlot(const SceneLayer& slot, const Object& self, int32_t start, int32_t end)
{
    return std::any_of(slot.objects.begin(), slot.objects.end(), [&](const std::shared_ptr<Object>& o) {
        // Both ends belong to an object, so 0..10 and 10..20 overlap while 0..9 and 10..20 don't.
        // Objects with a negative layer no longer count, and self is left out because placeObject
        // has already put it in the slot.
        return o.get() != &self && o->layer >= 0 && o->start <= end && start <= o->end;
    });
}

} // namespace

// to_chars ignores the locale, so the decimal point stays a point whatever the user's language.
// The largest float needs 39 digits, a point, six decimals and perhaps a sign, 47 characters in
// all, which fits; a double too long for the buffer is written as zero.
std::string SectionFile::formatFloat(double value)
{
    char buffer[64];
    auto [end, error] = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, 6);
    if (error != std::errc())
        return "0.000000";
    return std::string(buffer, end);
}

std::string SectionFile::formatInt(int64_t value)
{
    // The longest int64_t text has 20 characters, so the conversion can't run out of room.
    char buffer[24];
    auto [end, error] = std::to_chars(buffer, buffer + sizeof buffer, value);
    (void)error;
    return std::string(buffer, end);
}

// Writes values only: unlike writeLayer and writeObject it starts no section, so the caller must
// have done so. Keys and formats have to stay in step with loadScene.
void SectionFile::writeScene(Save& file, const Scene& scene)
{
    file.writeValue("scene", formatInt(scene.id));
    // A missing name makes loadScene build the default one from the scene's id.
    if (!scene.name.empty())
        file.writeValue("name", std::wstring_view(scene.name));
    file.writeValue("video.width", formatInt(scene.width));
    file.writeValue("video.height", formatInt(scene.height));
    file.writeValue("video.rate", formatInt(scene.videoRate));
    file.writeValue("video.scale", formatInt(scene.videoScale));
    file.writeValue("video.background", formatColour(scene.background));
    file.writeValue("audio.rate", formatInt(scene.audioRate));
    file.writeValue("cursor.frame", formatInt(scene.cursorFrame));
    file.writeValue("cursor.layer", formatInt(scene.cursorLayer));
    file.writeValue("preview.frame", formatInt(scene.previewFrame));
    file.writeValue("display.frame", formatInt(scene.displayFrame));
    file.writeValue("display.layer", formatInt(scene.displayLayer));
    file.writeValue("display.zoom", formatInt(scene.zoom.value));
    file.writeValue("display.order", formatInt(scene.displayOrder));
    file.writeValue("display.camera", CameraText::write(scene.cameraView));
    file.writeValue("display.grid.x", joinInts(scene.gridX));
    file.writeValue("display.grid.y", joinInts(scene.gridY));
    file.writeValue("display.grid.width", formatInt(scene.gridWidth));
    file.writeValue("display.grid.height", formatInt(scene.gridHeight));
    file.writeValue("display.grid.step", formatFloat(scene.gridStep));
    file.writeValue("display.grid.range", formatFloat(scene.gridRange));
    file.writeValue("display.tempo.bpm", formatFloat(scene.tempoBeatPerMinute));
    file.writeValue("display.tempo.beat", formatInt(scene.tempoBeatTime));
    file.writeValue("display.tempo.offset", formatFloat(scene.tempoOffsetTime));
}

// Fills an already constructed scene whose id is set: the id supplies the default name and the
// default display order, and the "scene" key is not read here. Size and rates must be present and
// in range or the load throws. Most view settings that are absent keep what the scene holds, so it
// should carry sensible defaults beforehand.
void SectionFile::loadScene(Scene& scene, const SectionRef& section)
{
    const char* place = "Edit::Scene::loadSection";
    const std::wstring name = section.find("name").toString(L"");
    scene.name = name.empty() ? Scene::makeDefaultName(scene.id) : name;
    // Size and rates divide and size every picture and sample block of the scene.
    scene.width = requireRange(section, "video.width", 1, sizeLimit, place);
    scene.height = requireRange(section, "video.height", 1, sizeLimit, place);
    scene.videoRate = requireRange(section, "video.rate", 1, INT32_MAX, place);
    scene.videoScale = requireRange(section, "video.scale", 1, INT32_MAX, place);
    const auto& background = section.find("video.background");
    scene.background = background.text.empty() ? std::array<float, 4> { 0, 0, 0, 0 } : background.toRGBA();
    // An absent rate means 48000, not the rate the scene was constructed with; a rate that is
    // present but out of range is refused, not clamped.
    const int audioRate = section.find("audio.rate").toInt(48000);
    if (audioRate < 1 || audioRate > audioRateLimit)
        throw System::Exception(place, "ini file parameter out of range.", L"%ls value=%d range=1..%d",
            section.describe("audio.rate").c_str(), audioRate, audioRateLimit);
    scene.audioRate = audioRate;
    scene.cursorFrame = readClamped(section, "cursor.frame", 0, 0, frameLimit);
    // Layers count from 0, so the highest valid one is layerLimit - 1.
    scene.cursorLayer = readClamped(section, "cursor.layer", 0, 0, LayerObjectManager::layerLimit - 1);
    scene.previewFrame = readClamped(section, "preview.frame", 0, 0, frameLimit);
    scene.displayFrame = readClamped(section, "display.frame", 0, 0, frameLimit);
    scene.displayLayer = readClamped(section, "display.layer", 0, 0, LayerObjectManager::layerLimit - 1);
    // The zoom divides frame positions on the timeline: at least 1.
    scene.zoom.set(readClamped(section, "display.zoom", scene.zoom.value, 1, INT32_MAX));
    scene.displayOrder = section.find("display.order").toInt(scene.id);
    readCamera(section, scene.cameraView);
    scene.gridX = readIntList(section, "display.grid.x", scene.gridX);
    scene.gridY = readIntList(section, "display.grid.y", scene.gridY);
    scene.gridWidth = readClamped(section, "display.grid.width", scene.gridWidth, 1, INT32_MAX);
    scene.gridHeight = readClamped(section, "display.grid.height", scene.gridHeight, 1, INT32_MAX);
    scene.gridStep = readPositive(section, "display.grid.step", scene.gridStep);
    scene.gridRange = readPositive(section, "display.grid.range", scene.gridRange);
    scene.tempoBeatPerMinute = readPositive(section, "display.tempo.bpm", scene.tempoBeatPerMinute);
    scene.tempoBeatTime = readClamped(section, "display.tempo.beat", scene.tempoBeatTime, 1, INT32_MAX);
    scene.tempoOffsetTime = readFinite(section, "display.tempo.offset", scene.tempoOffsetTime);
}

// Values equal to their default are left out, and scene 0 is implied by a missing "scene" key. The
// defaults tested here must match those in loadLayer: changing one side alone would alter layers
// on a save and load.
void SectionFile::writeLayer(
    Save& file, const std::string& sectionName, const Layer& layer, int32_t sceneId, int32_t slot)
{
    file.writeSection(sectionName);
    file.writeValue("layer", formatInt(slot));
    if (sceneId != 0)
        file.writeValue("scene", formatInt(sceneId));
    if (!layer.name.empty())
        file.writeValue("name", std::wstring_view(layer.name));
    if (layer.lock)
        file.writeValue("lock", formatInt(layer.lock));
    if (layer.hide)
        file.writeValue("hide", formatInt(layer.hide));
    if (layer.x)
        file.writeValue("x", formatInt(layer.x));
    if (layer.y)
        file.writeValue("y", formatInt(layer.y));
    if (layer.volume != 100.0f)
        file.writeValue("volume", formatFloat(layer.volume));
    if (layer.balance != 0.0f)
        file.writeValue("balance", formatFloat(layer.balance));
}

// Sets each of these fields, so values the record held before don't survive an absent key. The
// layer index is left alone; readLayerIndex reads it separately.
void SectionFile::loadLayer(Layer& layer, const SectionRef& section)
{
    layer.name = section.find("name").toString(L"");
    // Any non-zero number counts as on and is stored as 1.
    layer.lock = section.find("lock").toInt(0) != 0 ? 1 : 0;
    layer.hide = section.find("hide").toInt(0) != 0 ? 1 : 0;
    layer.x = section.find("x").toInt(0);
    layer.y = section.find("y").toInt(0);
    layer.volume = readFinite(section, "volume", 100.0f);
    layer.balance = readFinite(section, "balance", 0.0f);
}

// The index is checked before it is handed on, because callers such as loadObject use it to pick a
// slot.
int32_t SectionFile::readLayerIndex(const SectionRef& section, const char* place)
{
    const int32_t layer = section.getValue("layer").toInt();
    LayerObjectManager::checkLayerIndex(layer, place);
    return layer;
}

void SectionFile::writeFrameList(Save& file, const Object& object)
{
    std::string text = formatInt(object.start);
    for (int32_t offset : object.middlePoints) {
        text += ',';
        // Middle points are stored relative to the object's start but written as absolute frames:
        // start 10, offsets 5 and 12 and end 30 give "10,15,22,30". The sum is made in 64 bits so
        // it can't overflow.
        text += formatInt(static_cast<int64_t>(object.start) + offset);
    }
    text += ',';
    text += formatInt(object.end);
    file.writeValue("frame", text);
}

// Leaves out the defaults that loadFlags assumes: camera 1, clipping 0 and no name.
void SectionFile::writeFlags(Save& file, const Object& object)
{
    if (object.camera != 1)
        file.writeValue("camera", formatInt(object.camera));
    if (object.clipping != 0)
        file.writeValue("clipping", formatInt(object.clipping));
    if (!object.name.empty())
        file.writeValue("name", std::wstring_view(object.name));
}

void SectionFile::writeEffectSections(Save& file, const Object& object, const std::string& sectionName)
{
    for (size_t i = 0; i < object.effects.size(); ++i) {
        // Numbers run from 0 without gaps, as in "name.0", "name.1", because loadEffects stops at
        // the first number it doesn't find.
        file.writeSection(sectionName + "." + formatInt(static_cast<int64_t>(i)));
        object.effects[i]->saveIniSectionParameter(file);
    }
}

void SectionFile::writeObject(Save& file, int32_t sceneId, const std::string& sectionName, const Object& object,
    GroupIdMap& groups, const Object* focus)
{
    file.writeSection(sectionName);
    file.writeValue("layer", formatInt(object.layer));
    if (sceneId != 0)
        file.writeValue("scene", formatInt(sceneId));
    if (focus == &object)
        file.writeValue("focus", std::string_view("1"));
    writeFrameList(file, object);
    writeFlags(file, object);
    // The number comes from the map and not from the group, so objects whose group numbers must
    // agree have to be written with the same map.
    if (object.group)
        file.writeValue("group", formatInt(groups.numberOf(object.group)));
    // Has to come last: each effect opens a section of its own, and object values written after
    // that would land in the effect's section.
    writeEffectSections(file, object, sectionName);
}

void SectionFile::loadFlags(Object& object, const SectionRef& section)
{
    object.camera = section.find("camera").toInt(1) != 0 ? 1 : 0;
    object.clipping = section.find("clipping").toInt(0) != 0 ? 1 : 0;
    object.name = section.find("name").toString(L"");
}

std::vector<int32_t> SectionFile::readFrameList(const SectionRef& section, const char* place)
{
    std::vector<int32_t> frames;
    for (const auto& piece : section.getValue("frame").splitComma())
        frames.push_back(parseFrame(piece, place));
    return frames;
}

// Turns the inner entries of a frame list into section edges; the first and last are the object's
// own start and end, so a list of two adds none. shift moves the entries when the object sits
// elsewhere than its list says. With frames 10,15,22,30, a shift of 100 and an object at 110..130,
// edges go in at 115 and 122.
void SectionFile::insertBoundaries(Object& object, const std::vector<int32_t>& frames, int64_t shift, const char* place)
{
    for (size_t i = 1; i + 1 < frames.size(); ++i) {
        // The shift is 64 bits wide, so the sum is checked against the object before it is
        // narrowed to int.
        const int64_t frame = frames[i] + shift;
        // An edge on the start frame would leave an empty first section. isSectionSplitFrame is
        // asked anew for each entry, after the earlier ones were inserted.
        if (frame <= object.start || frame > object.end || !object.isSectionSplitFrame(static_cast<int>(frame)))
            throw System::Exception(place, "invalid frame number list.", L"frame=%lld", static_cast<long long>(frame));
        object.insertSection(static_cast<int>(frame), nullptr);
    }
}

// Adds or reuses the effect called name, reads its values from section and returns its position in
// object.effects. The section edges must be in place beforehand, since they decide how many values
// each number item ends up with.
size_t SectionFile::addEffect(Object& object, const std::wstring& name, const SectionRef& section, bool lmo)
{
    const auto& operations = EffectOperations::require("Edit::Object::loadEffectIniFile");
    // The effect manager places the effect by its kind and says where; an input or output
    // the object already has of that name stays and takes the section's values.
    const int position = operations.setEffectByName(object, name);
    // A negative position means the effect could not be set; the upper check guards the indexing
    // below.
    if (position < 0 || static_cast<size_t>(position) >= object.effects.size())
        throw System::Exception("Edit::Object::loadEffectIniFile", "not found effect.", L"name=%ls", name.c_str());
    const auto index = static_cast<size_t>(position);
    auto& effect = *object.effects[index];
    if (lmo)
        effect.loadLmoSectionParameter(section);
    else
        effect.loadIniSectionParameter(section);
    // Two middle points make three sections with four edges, so each number item is resized to
    // four values, however many the file listed.
    const int points = static_cast<int>(object.middlePoints.size()) + 2; // one per section edge
    for (auto* item : effect.items)
        if (auto* number = dynamic_cast<Effect::EffectItemNumber*>(item))
            number->resizeValues(points);
    return index;
}

void SectionFile::loadEffects(
    Object& object, const System::IniFile& ini, const std::string& sectionName, const char* place)
{
    for (int i = 0;; ++i) {
        const auto section = ini.getSection(sectionName + "." + formatInt(i));
        // The first empty section ends the list: with .0, .1 and .3 present, .3 is not read. An
        // object must have at least one effect, so nothing at number 0 is an error.
        if (section.empty()) {
            if (i == 0)
                throw System::Exception(place, "no effect defined.", L"section=%s", sectionName.c_str());
            return;
        }
        addEffect(object, section.getValue("effect.name").toString(), section, false);
    }
}

// Checks layer and frames before the object exists, then lets placeObject add it and run the
// callback. An exception thrown in there, be it an overlap, a bad edge or a missing effect, takes
// the half-built object out of the scene again.
std::shared_ptr<Object> SectionFile::loadObject(
    Scene& scene, const System::IniFile& ini, const std::string& sectionName, GroupIdMap& groups)
{
    const char* place = "Edit::LayerObjectManager::loadObjectIniFile";
    const auto section = ini.getSection(sectionName);
    const int32_t layer = readLayerIndex(section, place);
    const auto frames = readFrameList(section, place);
    if (frames.size() < 2)
        throw System::Exception(place, "not enough frame number list.", L"section=%s", sectionName.c_str());
    const int32_t start = frames.front();
    const int32_t end = frames.back();
    if (end < start)
        throw System::Exception(place, "invalid frame number list.", L"section=%s", sectionName.c_str());

    return placeObject(scene, layer, start, end, [&](Object& object) {
        if (overlapsSlot(scene.getLayerSlot(layer), object, start, end))
            throw System::Exception(
                place, "object overlap", L"section=%s layer=%d frame=%d..%d", sectionName.c_str(), layer, start, end);
        loadFlags(object, section);
        // Comes before loadEffects, because addEffect sizes the values by the number of section
        // edges.
        insertBoundaries(object, frames, 0, place);
        const int group = section.find("group").toInt(0);
        // Numbers of 0 or below, like an absent key, mean no group. The shared map gives objects
        // with the same number the same group.
        if (group > 0)
            object.joinGroup(groups.groupOf(group));
        loadEffects(object, ini, sectionName, "Edit::Object::loadEffectIniFile");
    });
}

// Adds the object first and fills it afterwards, so fill works on an object that is already in its
// slot. If fill throws, the steps are undone and the exception goes on to the caller; an exception
// from addObject itself has nothing to undo here.
std::shared_ptr<Object> SectionFile::placeObject(
    Scene& scene, int32_t layer, int32_t start, int32_t end, const std::function<void(Object& object)>& fill)
{
    auto object = scene.addObject(layer, start, end);
    try {
        fill(*object);
    } catch (...) {
        object->leaveGroup();
        // Marks the object as belonging to no layer for anything that still holds it. The slot is
        // therefore looked up by the layer parameter and not by object->layer.
        object->layer = -1;
        scene.expandLayer(layer).removeObject(*object);
        throw;
    }
    return object;
}

} // namespace Edit
