// The project's scene map, scene order and scene clipboard.
#include "edit/Project.h"

#include <algorithm>

#include "edit/Scene.h"
#include "edit/SceneDefaults.h"

namespace Edit {

// Scenes live in a map keyed by id, and their order is kept apart from it in each scene's
// displayOrder, so getSceneList sorts on demand. A new scene gets the highest order plus one, or 0
// in an empty project, and a move raises the orders behind the insertion point to make room.
// Deletes and moves leave scene 0, the root, where it is. The clipboard shares ownership of its
// scene and counts only while the map still holds that very scene.
int32_t Project::nextDisplayOrder() const
{
    if (scenes.empty())
        return 0;
    int32_t highest = INT32_MIN;
    for (const auto& [id, scene] : scenes)
        highest = std::max(highest, scene->displayOrder);
    return highest + 1;
}

std::shared_ptr<Scene> Project::getOrCreateScene(int32_t id)
{
    return getOrCreateScene(id, SceneDefaults::fromSettings());
}

std::shared_ptr<Scene> Project::getOrCreateScene(int32_t id, const SceneDefaults& defaults)
{
    if (auto found = findScene(id))
        return found;
    auto scene = std::make_shared<Scene>(id, defaults);
    // Numbered before it enters the map, so that its own initial order has no say in the maximum.
    scene->displayOrder = nextDisplayOrder();
    scenes[id] = scene;
    return scene;
}

std::shared_ptr<Scene> Project::findScene(int32_t id) const
{
    const auto found = scenes.find(id);
    return found == scenes.end() ? nullptr : found->second;
}

int32_t Project::findFreeSceneId() const
{
    int32_t id = 1;
    while (scenes.contains(id))
        ++id;
    return id;
}

void Project::deleteScene(int32_t id)
{
    if (id == 0 || id == displayScene)
        return;
    const auto found = scenes.find(id);
    if (found == scenes.end())
        return;
    // Emptied first, because the clipboard or another holder may keep the scene alive after the
    // erase.
    found->second->clearAll();
    scenes.erase(found);
}

std::vector<std::shared_ptr<Scene>> Project::getSceneList() const
{
    std::vector<std::shared_ptr<Scene>> list;
    list.reserve(scenes.size());
    for (const auto& [id, scene] : scenes)
        list.push_back(scene);
    // Ties by id so that the list is the same on every run.
    std::sort(list.begin(), list.end(), [](const auto& a, const auto& b) {
        return a->displayOrder != b->displayOrder ? a->displayOrder < b->displayOrder : a->id < b->id;
    });
    return list;
}

void Project::moveSceneBefore(Scene& scene, const Scene* target)
{
    if (target && target->id == 0) {
        moveSceneAfter(scene, target);
        return;
    }
    if (scene.id == 0)
        return;
    // Read before the loop, which raises the target's order too. With orders 1, 2, 3, moving the
    // third before the first gives n = 1; the orders become 2, 3, 4 and the moved scene then takes
    // 1.
    const int32_t n = target ? target->displayOrder : nextDisplayOrder();
    for (const auto& [id, other] : scenes)
        if (id != 0 && other->displayOrder >= n)
            ++other->displayOrder;
    scene.displayOrder = n;
}

void Project::moveSceneAfter(Scene& scene, const Scene* target)
{
    if (scene.id == 0)
        return;
    const int32_t n = target ? target->displayOrder : nextDisplayOrder();
    // Strictly greater: the target keeps n and the scene goes in at n + 1.
    for (const auto& [id, other] : scenes)
        if (id != 0 && other->displayOrder > n)
            ++other->displayOrder;
    scene.displayOrder = n + 1;
}

void Project::clear()
{
    for (const auto& [id, scene] : scenes)
        scene->clearAll();
    pluginData.clear();
    scenes.clear();
    sceneClipboard.reset();
    displayScene = 0;
    previewScene = 0;
    path.clear();
}

std::shared_ptr<Scene> Project::getClipboardScene() const
{
    if (!sceneClipboard)
        return nullptr;
    // Identity, not the id: ids are reused after a scene is deleted.
    const auto found = scenes.find(sceneClipboard->id);
    if (found == scenes.end() || found->second != sceneClipboard)
        return nullptr;
    return sceneClipboard;
}

} // namespace Edit
