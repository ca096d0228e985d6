// Writing and reading project and scene files, and relinking moved file paths.
#include "edit/ProjectFile.h"

#include <algorithm>
#include <map>

#include "edit/GroupIdMap.h"
#include "edit/Layer.h"
#include "edit/LayerObjectManager.h"
#include "edit/Object.h"
#include "edit/Project.h"
#include "edit/ProjectSceneLookup.h"
#include "edit/Scene.h"
#include "edit/SceneLayer.h"
#include "edit/SectionFile.h"
#include "effect/core/EffectBase.h"
#include "foundation/Exception.h"
#include "foundation/File.h"
#include "foundation/FileName.h"
#include "foundation/Log.h"
#include "foundation/StringHelper.h"
#include "platform/os/CodePage.h"
#include "platform/os/TextCase.h"

namespace Edit {

namespace {

using Save = System::IniFile::Save;
using SectionRef = System::IniFile::SectionRef;

std::string numbered(const char* name, int64_t index)
{
    return std::string(name) + "." + SectionFile::formatInt(index);
}

// Counters that run over the whole file, not per scene.
struct ContentCounters {
    int64_t layer = 0;
    int64_t object = 0;
    GroupIdMap groups;
};

// Layer sections and object sections of one scene, slot by slot up to its last used layer.
void writeSceneContent(Save& file, const Scene& scene, ContentCounters& counters)
{
    for (int32_t slotIndex = 0; slotIndex <= scene.lastLayer && slotIndex < scene.layerCount(); ++slotIndex) {
        const SceneLayer& slot = scene.getLayerSlot(slotIndex);
        if (slot.layer && !slot.layer->isDefault())
            SectionFile::writeLayer(file, numbered("layer", counters.layer++), *slot.layer, scene.id, slotIndex);
        for (const auto& object : slot.objects) {
            if (object->layer < 0)
                continue;
            SectionFile::writeObject(file, scene.id, SectionFile::formatInt(counters.object++), *object,
                counters.groups, scene.focusObject.get());
        }
    }
}

int32_t readSceneId(const SectionRef& section, const char* key, bool required, const char* place)
{
    const int id = required ? section.getValue(key).toInt() : section.find(key).toInt(0);
    if (id < 0)
        throw System::Exception(
            place, "ini file parameter out of range.", L"%ls value=%d", section.describe(key).c_str(), id);
    return id;
}

// Layer sections layer.0, layer.1 … until the first missing one. sceneOf gives the scene of
// a section.
// The layer slots a file may make across all its scenes. One scene may use every layer, but
// a small file that names many scenes must not make millions of empty slots.
class SlotBudget {
public:
    explicit SlotBudget(int64_t used)
        : used_(used)
    {
    }
    // Counts the slots that reading the section into the scene will add; throws past the limit.
    void reserve(const Scene& scene, const SectionRef& section, const char* place)
    {
        const int layer = section.find("layer").toInt(0);
        if (layer < scene.layerCount() || layer >= LayerObjectManager::layerLimit)
            return;
        const int64_t growth = static_cast<int64_t>(layer) + 1 - scene.layerCount();
        if (used_ + growth > ProjectFile::slotLimit)
            throw System::Exception(place, "too many layers.", L"%ls limit=%lld", section.describe("layer").c_str(),
                static_cast<long long>(ProjectFile::slotLimit));
        used_ += growth;
    }

private:
    int64_t used_;
};

template <typename SceneOf>
void loadLayers(const System::IniFile& ini, const SceneOf& sceneOf, SlotBudget& budget, const char* place)
{
    for (int m = 0;; ++m) {
        const auto section = ini.getIndexedSection("layer", m);
        if (section.empty())
            return;
        Scene& scene = sceneOf(section);
        budget.reserve(scene, section, place);
        const int32_t index = SectionFile::readLayerIndex(section, place);
        SectionFile::loadLayer(*scene.expandLayer(index).layer, section);
    }
}

// Object sections 0, 1 … until the first missing one, each on its own; true when one failed.
// cutObject: the number of the object whose sections the file ends inside, read no further.
template <typename SceneOf>
bool loadObjects(const System::IniFile& ini, const SceneOf& sceneOf, SlotBudget& budget, const std::string& cutObject)
{
    GroupIdMap groups;
    bool partial = false;
    for (int n = 0;; ++n) {
        const std::string name = SectionFile::formatInt(n);
        const auto section = ini.getSection(name);
        if (section.empty())
            return partial;
        try {
            // Half an object (a path cut to a few letters, its later effects missing) would
            // pass for a whole one.
            if (name == cutObject)
                throw System::Exception("Edit::LayerObjectManager::loadObjectIniFile",
                    "the file ends inside the object (cut short).", L"section=%s", name.c_str());
            Scene& scene = sceneOf(section);
            budget.reserve(scene, section, "Edit::LayerObjectManager::loadObjectIniFile");
            auto object = SectionFile::loadObject(scene, ini, name, groups);
            if (section.find("focus").toInt(0) != 0)
                scene.focusObject = object;
        } catch (const std::exception& e) {
            System::Log::warn(
                "Edit::Project::loadProjectFile", "object section %s dropped : %s", name.c_str(), e.what());
            partial = true;
        }
    }
}

bool startsWithNoCase(const std::wstring& text, const std::wstring& prefix)
{
    if (text.size() < prefix.size())
        return false;
    for (size_t i = 0; i < prefix.size(); ++i)
        if (Platform::Os::lowerCase(static_cast<char32_t>(text[i]))
            != Platform::Os::lowerCase(static_cast<char32_t>(prefix[i])))
            return false;
    return true;
}

std::wstring folderOf(const std::wstring& path) { return System::FileName::getDirectory(path) + L"/"; }

// The object section (its number) a cut section belongs to: "12" and "12.1" are object 12's.
std::string objectOfSection(const std::string& section)
{
    const std::string number = section.substr(0, section.find('.'));
    if (number.empty() || number.find_first_not_of("0123456789") != std::string::npos)
        return std::string();
    return number;
}

} // namespace

void ProjectFile::readIniFile(System::IniFile& ini, const System::FilePath& path, bool ansi, const char* place)
{
    readIniFileCut(ini, path, ansi, place);
}

std::optional<std::string> ProjectFile::readIniFileCut(
    System::IniFile& ini, const System::FilePath& path, bool ansi, const char* place)
{
    const std::wstring& expanded = path.wide();
    if (System::File::isDirectory(path))
        throw System::Exception(place, "failed to open file.", L"%ls", expanded.c_str());
    System::File file;
    file.open(path, System::File::modeRead);
    const int64_t size = file.size();
    if (size > sizeLimit)
        throw System::Exception(
            place, "file too large.", L"%ls size=%lld", expanded.c_str(), static_cast<long long>(size));
    std::string text(static_cast<size_t>(size), '\0');
    file.readBlock(text.data(), text.size());
    file.close();
    if (ansi) {
        std::string utf8;
        if (!Platform::Os::ansiToUtf8(text, utf8))
            throw System::Exception(place, "failed to convert the code page.", L"%ls", expanded.c_str());
        text = std::move(utf8);
    }
    // Every byte is read: a NUL inside the file must not end it there and drop what follows.
    ini.loadText(text);
    return sectionCutInside(text);
}

std::optional<std::string> ProjectFile::sectionCutInside(std::string_view text)
{
    if (text.empty() || text.back() == '\n')
        return std::nullopt;
    const size_t lastLine = text.find_last_of('\n') + 1; // 0 when there is only one line
    // The last header above that line (a header is a whole line in brackets). A header cut
    // short counts as a line of that section too: it may have named the next part of the
    // same object ("[12.3" of "[12.3]"), so that object may be incomplete.
    for (size_t end = lastLine; end > 0;) {
        const size_t lineEnd = end - 1; // the '\n' ending the line above
        const size_t begin = lineEnd == 0 ? 0 : text.find_last_of('\n', lineEnd - 1) + 1;
        std::string_view line = text.substr(begin, lineEnd - begin);
        while (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        if (line.size() >= 2 && line.front() == '[' && line.back() == ']')
            return std::string(line.substr(1, line.size() - 2));
        end = begin;
    }
    return std::string();
}

void ProjectFile::saveProjectFile(const Project& project, const System::FilePath& path)
{
    Save file(path);
    writeProject(project, file);
}

std::string ProjectFile::projectText(const Project& project)
{
    std::string text;
    Save file(text);
    writeProject(project, file);
    return text;
}

void ProjectFile::writeProject(const Project& project, System::IniFile::Save& file)
{
    const Effect::SceneLookup::Scope scenes(ProjectSceneLookup::of(project));
    file.writeSection("project");
    file.writeValue("version", SectionFile::formatInt(version));
    file.writeValue("file", std::wstring_view(project.path));
    file.writeValue("display.scene", SectionFile::formatInt(project.displayScene));
    file.writeValue("preview.scene", SectionFile::formatInt(project.previewScene));

    ContentCounters counters;
    int64_t k = 0;
    for (const auto& scene : project.getSceneList()) {
        file.writeSection(numbered("scene", k++));
        SectionFile::writeScene(file, *scene);
        writeSceneContent(file, *scene, counters);
    }

    // Sorted, so that saving the same project twice gives the same bytes.
    const std::map<std::string, std::unordered_map<std::string, std::string>> plugins(
        project.pluginData.begin(), project.pluginData.end());
    int64_t p = 0;
    for (const auto& [name, data] : plugins) {
        if (data.empty())
            continue;
        file.writeSection(numbered("plugin", p++));
        file.writeValue("plugin.name", std::string_view(name));
        const std::map<std::string, std::string> sorted(data.begin(), data.end());
        for (const auto& [key, value] : sorted)
            if (key != "plugin.name")
                file.writeValue(key, std::string_view(value));
    }
    file.close();
}

ProjectFile::LoadResult ProjectFile::loadProjectFile(Project& project, const System::FilePath& path)
{
    System::IniFile ini;
    const auto cutInside = readIniFileCut(ini, path, false, "Edit::Project::loadProjectFile");
    // A file of which the reader would take nothing (empty, random bytes, some other
    // text) is no project: opened as an empty one, the next save would overwrite it.
    const bool holdsProject = !ini.getSection("project").empty() || !ini.getIndexedSection("scene", 0).empty()
        || !ini.getIndexedSection("layer", 0).empty() || !ini.getSection("0").empty()
        || !ini.getIndexedSection("plugin", 0).empty();
    if (!holdsProject)
        throw System::Exception("Edit::Project::loadProjectFile", notProjectFile, L"%ls", path.wide().c_str());
    return loadProjectIni(project, ini, cutInside);
}

ProjectFile::LoadResult ProjectFile::loadProjectIni(
    Project& project, const System::IniFile& ini, const std::optional<std::string>& cutInside)
{
    const char* place = "Edit::Project::loadProjectFile";
    // A cut inside the header, a scene or a layer leaves settings that cannot be trusted;
    // inside an object or plug-in data only that part is lost.
    const std::string cutObject = cutInside ? objectOfSection(*cutInside) : std::string();
    if (cutInside && !cutInside->empty() && cutObject.empty() && cutInside->rfind("plugin.", 0) != 0)
        throw System::Exception(place, "the file is cut short.", L"section=%s", cutInside->c_str());
    const auto header = ini.getSection("project");
    std::wstring file = header.find("file").toString(L"");
    System::FileName::expandVariable(file);
    project.path = file;
    project.displayScene = std::max(0, header.find("display.scene").toInt(0));
    project.previewScene = std::max(0, header.find("preview.scene").toInt(0));
    // Items that name a scene read them from this project, whose scenes come first.
    const Effect::SceneLookup::Scope sceneNames(ProjectSceneLookup::of(project));

    for (int k = 0;; ++k) {
        const auto section = ini.getIndexedSection("scene", k);
        if (section.empty())
            break;
        const int32_t id = readSceneId(section, "scene", true, place);
        SectionFile::loadScene(*project.getOrCreateScene(id), section);
    }
    const auto sceneOf = [&project, place](const SectionRef& section) -> Scene& {
        return *project.getOrCreateScene(readSceneId(section, "scene", false, place));
    };
    int64_t slots = 0;
    for (const auto& [id, scene] : project.scenes)
        slots += scene->layerCount();
    SlotBudget budget(slots);
    loadLayers(ini, sceneOf, budget, place);
    LoadResult result;
    result.partial = loadObjects(ini, sceneOf, budget, cutObject);
    if (cutInside) {
        // Whatever followed the cut is gone too.
        if (cutInside->empty())
            System::Log::warn(place, "the file ends inside a line before any section : it was cut short");
        else
            System::Log::warn(
                place, "the file ends inside a line of section [%s] : it was cut short", cutInside->c_str());
        result.partial = true;
    }

    for (int p = 0;; ++p) {
        const auto section = ini.getIndexedSection("plugin", p);
        if (section.empty())
            break;
        if (cutInside && *cutInside == "plugin." + SectionFile::formatInt(p))
            break;
        const std::string& name = section.find("plugin.name").text;
        if (name.empty())
            continue;
        auto& data = project.pluginData[name];
        for (const auto& [key, value] : section)
            if (key != "plugin.name")
                data[key] = value.text;
    }

    auto scenes = project.getSceneList();
    for (const auto& scene : scenes)
        scene->updateLayer();
    std::stable_sort(
        scenes.begin(), scenes.end(), [](const auto& a, const auto& b) { return a->displayOrder < b->displayOrder; });
    int32_t order = 1;
    for (const auto& scene : scenes)
        scene->displayOrder = scene->id == 0 ? 0 : order++;
    // A display or preview scene that the file does not hold is the root scene.
    if (!project.findScene(project.displayScene))
        project.displayScene = 0;
    if (!project.findScene(project.previewScene))
        project.previewScene = 0;
    return result;
}

void ProjectFile::saveSceneFile(const System::FilePath& path, const Scene& scene)
{
    Save file(path);
    file.writeSection("scene");
    file.writeValue("version", SectionFile::formatInt(version));
    file.writeValue("file", std::wstring_view(path.wide()));
    SectionFile::writeScene(file, scene);
    ContentCounters counters;
    writeSceneContent(file, scene, counters);
    file.close();
}

ProjectFile::LoadResult ProjectFile::loadSceneFile(const System::FilePath& path, Scene& scene)
{
    const char* place = "Edit::Project::loadSceneFile";
    System::IniFile ini;
    const auto cutInside = readIniFileCut(ini, path, false, place);
    const std::string cutObject = cutInside ? objectOfSection(*cutInside) : std::string();
    if (cutInside && !cutInside->empty() && cutObject.empty())
        throw System::Exception(place, "the file is cut short.", L"section=%s", cutInside->c_str());
    const auto header = ini.getSection("scene");
    if (header.empty())
        throw System::Exception(place, "scene section not found.", L"%ls", path.wide().c_str());
    SectionFile::loadScene(scene, header);
    const auto sceneOf = [&scene](const SectionRef&) -> Scene& { return scene; };
    SlotBudget budget(scene.layerCount());
    loadLayers(ini, sceneOf, budget, place);
    LoadResult result;
    result.partial = loadObjects(ini, sceneOf, budget, cutObject) || cutInside.has_value();
    scene.updateLayer();
    return result;
}

void ProjectFile::updateEffectItemFilePath(
    Project& project, const std::wstring& newPath, const std::wstring& oldPath, const AskRelink& askRelink)
{
    const std::wstring oldFolder = folderOf(oldPath);
    const std::wstring newFolder = folderOf(newPath);
    bool asked = false;
    for (const auto& scene : project.getSceneList()) {
        for (int32_t slotIndex = 0; slotIndex <= scene->lastLayer && slotIndex < scene->layerCount(); ++slotIndex) {
            for (const auto& object : scene->getLayerSlot(slotIndex).objects) {
                for (const auto& effect : object->effects) {
                    for (auto* item : effect->items) {
                        const wchar_t* current = item->getFilePath();
                        if (!current)
                            continue;
                        std::wstring path = current;
                        if (!startsWithNoCase(path, oldFolder) || System::File::exists(path))
                            continue;
                        if (!asked) {
                            asked = true;
                            if (!askRelink || !askRelink())
                                return;
                        }
                        std::wstring updated = path;
                        for (size_t at = updated.find(oldFolder); at != std::wstring::npos;
                             at = updated.find(oldFolder, at + newFolder.size()))
                            updated.replace(at, oldFolder.size(), newFolder);
                        System::Log::info("Edit::Project::updateEffectItemFilePath", L"update file path [%ls] -> [%ls]",
                            path.c_str(), updated.c_str());
                        item->setFilePath(updated);
                    }
                }
            }
        }
    }
}

} // namespace Edit
