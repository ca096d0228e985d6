// The project: its scenes by id, their display order, plug-in data and the scene clipboard.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace Edit {

class Scene;
struct SceneDefaults;

class Project {
public:
    // The scene, made (with the settings' defaults, or the given ones) when missing.
    std::shared_ptr<Scene> getOrCreateScene(int32_t id);
    std::shared_ptr<Scene> getOrCreateScene(int32_t id, const SceneDefaults& defaults);
    std::shared_ptr<Scene> findScene(int32_t id) const;
    // Smallest id from 1 that no scene has.
    int32_t findFreeSceneId() const;
    // Empties and removes a scene other than the root and the displayed one.
    void deleteScene(int32_t id);
    // Scenes by display order.
    std::vector<std::shared_ptr<Scene>> getSceneList() const;
    void moveSceneBefore(Scene& scene, const Scene* target);
    void moveSceneAfter(Scene& scene, const Scene* target);
    // Empties every scene and the project.
    void clear();

    // Remembers the scene itself (not a copy) for a later paste.
    void copySceneToClipboard(const std::shared_ptr<Scene>& scene) { sceneClipboard = scene; }
    // The copied scene while it is still one of the project's scenes; empty when nothing
    // was copied or it was deleted (a later scene reusing its id is not it).
    std::shared_ptr<Scene> getClipboardScene() const;

    std::wstring path;
    int32_t displayScene = 0;
    int32_t previewScene = 0;
    std::unordered_map<int32_t, std::shared_ptr<Scene>> scenes;
    std::unordered_map<std::string, std::unordered_map<std::string, std::string>> pluginData;
    std::shared_ptr<Scene> sceneClipboard;

private:
    int32_t nextDisplayOrder() const;
};

} // namespace Edit
