// What the source rows (mask, media file, scene) and the file rows show and offer: the
// file-name part of a path, the scenes another object may take, and scene names.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace Edit {
class EditService;
}

namespace Window {
class BaseMenu;
}

namespace Component {

class SettingSources {
public:
    struct SceneChoice {
        int32_t id;
        std::wstring name;
    };
    // The text after the last backslash (or slash), the whole path when there is none.
    static std::wstring fileNamePart(const std::wstring& path);
    // A filter define (display texts and patterns, each ended by a NUL, the list ended
    // by an empty text) as one string with its inner NULs; empty for null.
    static std::wstring filterDefine(const wchar_t* filter);
    // The project's scenes in display order, without the root scene and the current one.
    static std::vector<SceneChoice> otherScenes(Edit::EditService& edit);
    // A scene's stored name; empty for an unknown scene.
    static std::wstring sceneName(const Edit::EditService& edit, int32_t id);
    // Adds the sub-menu "シーン" of the picture and mask rows: the other scenes (see
    // otherScenes), the row's own one (chosen) marked, and choose called with the scene
    // picked. Greyed when there is no other scene to take.
    static void addSceneMenu(Window::BaseMenu& menu, Edit::EditService& edit, int32_t chosen,
        const std::function<void(int32_t scene)>& choose);
};

} // namespace Component
