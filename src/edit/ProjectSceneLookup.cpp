// Edit::ProjectSceneLookup.
#include "edit/ProjectSceneLookup.h"

#include "edit/Project.h"
#include "edit/Scene.h"

namespace Edit {

Effect::SceneLookup::Functions ProjectSceneLookup::of(const Project& project)
{
    return {
        [&project](const std::wstring& name) -> std::optional<int> {
            // The whole of project.scenes is walked, as a match may be followed by a smaller id:
            // ids 5 then 2 under one name give 2. No match leaves found empty.
            std::optional<int> found;
            for (const auto& [id, scene] : project.scenes)
                if (scene->name == name && (!found || id < *found))
                    found = id;
            return found;
        },
        [&project](int number) -> std::optional<std::wstring> {
            if (auto scene = project.findScene(number))
                return scene->name;
            return std::nullopt;
        },
    };
}

} // namespace Edit
