// File names and scene choices of the source rows.
#include "ui/settings/SettingSources.h"

#include "edit/EditService.h"
#include "edit/Scene.h"
#include "ui/settings/SettingText.h"
#include "window/PopupMenu.h"

namespace Component {

// Supplies the source and file rows with display data: short file names, filter strings, scene
// names and the scene sub-menu. The sub-menu and the list of choices share one selection of
// scenes, so both leave out the same ones. Nothing is kept between calls; scenes are read from the
// edit service each time.
std::wstring SettingSources::fileNamePart(const std::wstring& path)
{
    const size_t slash = path.find_last_of(L"\\/");
    return slash == std::wstring::npos ? path : path.substr(slash + 1);
}

std::wstring SettingSources::filterDefine(const wchar_t* filter)
{
    if (!filter)
        return {};
    size_t n = 0;
    // Stops at the first of two NULs in a row, so the define must end with such a pair.
    while (filter[n] || filter[n + 1])
        ++n;
    // Keeps the NUL that ends the last entry: A, NUL, B, NUL, NUL stops at n = 3 and gives four
    // characters.
    return std::wstring(filter, filter[0] ? n + 1 : 0);
}

std::vector<SettingSources::SceneChoice> SettingSources::otherScenes(Edit::EditService& edit)
{
    std::vector<SceneChoice> list;
    const auto current = edit.currentScene();
    for (const auto& scene : edit.project.getSceneList())
        if (scene && scene->id != 0 && scene != current)
            list.push_back({ scene->id, scene->name });
    return list;
}

std::wstring SettingSources::sceneName(const Edit::EditService& edit, int32_t id)
{
    const auto scene = edit.findScene(id);
    return scene ? scene->name : std::wstring();
}

void SettingSources::addSceneMenu(
    Window::BaseMenu& menu, Edit::EditService& edit, int32_t chosen, const std::function<void(int32_t scene)>& choose)
{
    Window::BaseMenu scenes(menu, SettingText::menu(L"シーン"));
    const auto choices = otherScenes(edit);
    for (const auto& scene : choices) {
        const int32_t id = scene.id;
        // The handler holds its own copies of choose and id, since the list of choices is gone
        // once this function returns.
        scenes.insertItem(scene.name, [choose, id] { choose(id); }).setRadioCheck().setChecked(id == chosen);
    }
    // An empty sub-menu offers nothing: greyed until the project has another scene.
    const int position = menu.getSubMenuPosition(scenes);
    if (position >= 0 && choices.empty())
        menu.enableByPosition(position, false);
}

} // namespace Component
