// The popup menu of a scene (scene list and the timeline's scene control) as a list of
// items that the window toolkit turns into a menu, and the scene information tooltip.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace Edit {

class EditService;
class Scene;

class SceneMenu {
public:
    struct Item {
        std::wstring label; // empty for a separator
        bool grayed = false;
        std::function<void()> action;
    };

    // The scene items, in menu order. place: the scene before which new and loaded scenes
    // go (the clicked scene of the scene list), or -1 (the timeline: no copy and paste).
    static std::vector<Item> addSceneMenuItems(EditService& service, int32_t sceneId, int32_t place);

    // "name\nTotalTime: hh:mm:ss\nVideo: w x h / fpsfps\nAudio: khzkhz\n".
    static std::wstring makeInformationText(const Scene& scene);
    static void showInformation(EditService& service, const Scene& scene);
};

} // namespace Edit
