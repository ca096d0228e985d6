// Loads two project files through the edit model and tells whether they hold the same
// project: each is written out again by the model and the two texts are compared.
// Usage: project_check <a.vtp2> <b.vtp2>; prints the number of objects of each scene.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "builtin/common/BuiltinEffects.h"
#include "catalogue/EffectService.h"
#include "edit/EffectManager.h"
#include "edit/Project.h"
#include "edit/ProjectFile.h"
#include "edit/Scene.h"
#include "edit/SceneDefaults.h"
#include "foundation/SettingService.h"
#include "foundation/Singleton.h"
#include "foundation/StringHelper.h"

namespace {

std::string rewritten(const std::string& path, const std::string& scratch, std::string& summary)
{
    Edit::Project project;
    Edit::ProjectFile::loadProjectFile(project, System::toWide(path));
    for (const auto& [id, scene] : project.scenes) {
        size_t objects = 0;
        for (int32_t layer = 0; layer < scene->layerCount(); ++layer)
            objects += scene->getLayerSlot(layer).objects.size();
        summary += "scene " + std::to_string(id) + ": " + std::to_string(objects) + " objects\n";
    }
    // Where a project is stored is not part of what it holds.
    project.path.clear();
    Edit::ProjectFile::saveProjectFile(project, System::toWide(scratch));
    std::ifstream in(scratch, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s <a.vtp2> <b.vtp2>\n", argv[0]);
        return 2;
    }
    try {
        System::Singleton<Setting::SettingService>::Hold settings;
        System::Singleton<Effect::EffectService>::Hold effects(
            [](const std::wstring& text) { std::fprintf(stderr, "%s\n", System::toNarrow(text).c_str()); },
            Effect::BuiltinEffects::classes());
        Edit::EffectManager::installOperations();
        const std::string scratch = (std::filesystem::temp_directory_path() / "project-check.vtp2").string();
        std::string first;
        std::string second;
        const std::string a = rewritten(argv[1], scratch, first);
        const std::string b = rewritten(argv[2], scratch, second);
        std::printf("%s%s", first.c_str(), second.c_str());
        if (a != b) {
            // The first line that differs, to tell what changed.
            std::istringstream left(a);
            std::istringstream right(b);
            std::string l;
            std::string r;
            while (std::getline(left, l) && std::getline(right, r) && l == r) { }
            std::printf("different: '%s' / '%s'\n", l.c_str(), r.c_str());
            return 1;
        }
        std::printf("equal\n");
        return 0;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 3;
    }
}
