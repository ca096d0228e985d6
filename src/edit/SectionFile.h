// The sections that project, scene and alias files share: scene, layer and object sections
// with their effect sub-sections, written line by line and read back from an ini store.
// Every value read from a file is checked: a file can never make a slot, frame, rate or
// count that the edit model cannot hold.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "foundation/IniFile.h"

namespace Edit {

class GroupIdMap;
class Object;
class Scene;
struct Layer;

class SectionFile {
public:
    // Object frames read from a file lie in 0..frameLimit, so that a length, an end + 1
    // or a shift by another such frame never overflows a 32-bit frame.
    static constexpr int32_t frameLimit = 0x3FFFFFFF;
    static constexpr int32_t sizeLimit = 16384; // video width and height
    static constexpr int32_t audioRateLimit = 3072000;

    // Scene keys, from "scene" on (the section header is the caller's).
    static void writeScene(System::IniFile::Save& file, const Scene& scene);
    // Reads the scene keys into the scene; "scene" is not read here.
    static void loadScene(Scene& scene, const System::IniFile::SectionRef& section);

    // A whole layer section "layer.<number>" with its keys.
    static void writeLayer(
        System::IniFile::Save& file, const std::string& sectionName, const Layer& layer, int32_t sceneId, int32_t slot);
    static void loadLayer(Layer& layer, const System::IniFile::SectionRef& section);
    // The slot index of a layer section ("layer", required and checked).
    static int32_t readLayerIndex(const System::IniFile::SectionRef& section, const char* place);

    // The object section and its effect sub-sections. focus: the scene's focus object.
    static void writeObject(System::IniFile::Save& file, int32_t sceneId, const std::string& sectionName,
        const Object& object, GroupIdMap& groups, const Object* focus);
    // Builds one object of a project or scene file on its slot; on failure nothing stays.
    static std::shared_ptr<Object> loadObject(
        Scene& scene, const System::IniFile& ini, const std::string& sectionName, GroupIdMap& groups);
    // Adds an object from start to end on layer and has fill read the rest of it; when fill
    // throws, the object leaves its group and its slot again and the error goes on.
    static std::shared_ptr<Object> placeObject(
        Scene& scene, int32_t layer, int32_t start, int32_t end, const std::function<void(Object& object)>& fill);

    // The three steps of an object section, shared with the alias writers.
    static void writeFrameList(System::IniFile::Save& file, const Object& object);
    static void writeFlags(System::IniFile::Save& file, const Object& object);
    static void writeEffectSections(System::IniFile::Save& file, const Object& object, const std::string& sectionName);

    // "camera", "clipping" and "name".
    static void loadFlags(Object& object, const System::IniFile::SectionRef& section);
    // The sub-sections "<section>.0", "<section>.1" … into the object; "no effect defined."
    // when there is none.
    static void loadEffects(
        Object& object, const System::IniFile& ini, const std::string& sectionName, const char* place);
    // Puts an effect of that name into the object by its kind, reads its section and sizes
    // its number items to the object's sections. Returns the effect's index in the chain:
    // an input or output the object already had of that name is the one read into.
    static size_t addEffect(
        Object& object, const std::wstring& name, const System::IniFile::SectionRef& section, bool lmo);

    // The frame list of "frame": entries parsed as base-10 integers in 0..frameLimit.
    static std::vector<int32_t> readFrameList(const System::IniFile::SectionRef& section, const char* place);
    // Inserts absolute boundaries (each strictly inside its section) into an object.
    static void insertBoundaries(Object& object, const std::vector<int32_t>& frames, int64_t shift, const char* place);

    // Numbers in the C locale: "%f" (six decimals) and decimal integers.
    static std::string formatFloat(double value);
    static std::string formatInt(int64_t value);
};

} // namespace Edit
