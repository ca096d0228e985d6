// Edit::EditService: scene operations and the names of a scene's layers.
#include "edit/EditService.h"
#include "edit/EditServiceDetail.h"

#include <algorithm>
#include <exception>
#include <stdexcept>

#include "edit/Layer.h"
#include "edit/ProjectConvert.h"
#include "edit/ProjectFile.h"
#include "edit/Scene.h"
#include "edit/SceneLayer.h"
#include "edit/UndoService.h"
#include "edit/UpdateSection.h"
#include "foundation/File.h"
#include "foundation/Log.h"
#include "foundation/TranslateService.h"

namespace Edit {

using namespace ServiceDetail;

namespace {
// Creates, switches, edits, copies, deletes, reads and writes the project's scenes, which are
// addressed by number. Operations that change a scene or the scene list do so inside an
// UpdateSection told which scene to report, and questions to the user come before it, so a cancel
// changes nothing. Switching goes through setCurrentScene, which keeps the project, the current
// scene and the undo service on the same scene. Files are read by readNewScene into a fresh scene,
// which enterNewScene then makes current; the check for objects here tells a partly read file from
// one that gave nothing.
bool holdsObjects(const Scene& scene)
{
    for (int32_t layer = 0; layer < scene.layerCount(); ++layer)
        if (!scene.getLayerSlot(layer).objects.empty())
            return true;
    return false;
}
} // namespace

std::shared_ptr<Scene> EditService::findScene(int32_t number) const { return project.findScene(number); }

std::wstring EditService::getLayerName(int32_t layer) const
{
    if (currentScene_) {
        // A slot may have no layer record, or one with an empty name; both get the default name.
        const auto& record = currentScene_->getLayerSlot(layer).layer;
        if (record && !record->name.empty())
            return record->name;
    }
    // A default name, looked up as the default scene names are.
    return Translate::TranslateService::shown(Translate::TranslateService::Name, L"Layer") + std::to_wstring(layer + 1);
}

// Works for a number not in use too: the scene is then created, which createScene relies on. The
// displayed number, currentScene_ and the undo service's scene must change together, or edits and
// their undo would concern different scenes.
void EditService::setCurrentScene(int32_t number)
{
    if (sceneCacheReset)
        sceneCacheReset();
    project.displayScene = number;
    currentScene_ = project.getOrCreateScene(number);
    if (undo_)
        undo_->setScene(currentScene_);
}

void EditService::updateScene(int32_t number)
{
    UpdateSection section(*this);
    section.notifyScene = true;
    section.sceneIndex = number;
    setCurrentScene(number);
    logCurrentScene("Edit::EditService::updateScene");
}

void EditService::renameScene(int32_t number)
{
    auto scene = findScene(number);
    if (!scene || !ui_)
        return;
    auto name = ui_->inputText(translated(L"シーン名を変更"), scene->name);
    if (!name)
        return;
    UpdateSection section(*this);
    section.notifyScene = true;
    // The renamed scene need not be the displayed one; the section stays on the displayed scene,
    // so renaming does not switch.
    section.sceneIndex = project.displayScene;
    scene->name = *name;
    System::Log::info(
        "Edit::EditService::renameScene", L"update scnene name [%ls](%d)", scene->name.c_str(), scene->id);
}

void EditService::settingScene(int32_t number)
{
    auto scene = findScene(number);
    if (!scene || !ui_)
        return;
    // The dialog works on this copy, so a cancel leaves the scene as it was.
    SceneSettings values { scene->name, scene->width, scene->height, scene->videoRate, scene->videoScale,
        scene->audioRate, scene->background, true };
    if (!ui_->editScene(translated(L"シーンの設定"), values))
        return;
    UpdateSection section(*this);
    section.notifyScene = true;
    section.sceneIndex = project.displayScene;
    scene->name = values.name;
    applySceneFormat(*scene, values);
    System::Log::info(
        "Edit::EditService::settingScene", L"update scnene setting [%ls](%d)", scene->name.c_str(), scene->id);
}

// The position is the number of the scene to stand before, not an index in the list. When no scene
// has that number, a null target is handed on.
void EditService::placeScene(Scene& scene, int32_t position)
{
    auto target = findScene(position);
    project.moveSceneBefore(scene, target.get());
}

void EditService::newScene(int32_t position)
{
    const auto& current = *currentScene_;
    // The new scene is offered with the current one's format. The free number only serves the
    // suggested name here; createScene looks up the number it uses after its dialog.
    SceneSettings values { Scene::makeDefaultName(project.findFreeSceneId()), current.width, current.height,
        current.videoRate, current.videoScale, current.audioRate, current.background, true };
    createScene(values, position);
}

bool EditService::createScene(const SceneSettings& initial, int32_t position)
{
    SceneSettings values = initial;
    if (!askSceneSettings(L"シーンを作成", true, values))
        return false;
    const int32_t number = project.findFreeSceneId();
    UpdateSection section(*this);
    section.notifyScene = true;
    section.sceneIndex = number;
    // The number is free, so this creates the scene as well as entering it, and currentScene_
    // below is the new one.
    setCurrentScene(number);
    auto& scene = *currentScene_;
    // A name cleared in the dialog falls back to the default for the number really taken.
    scene.name = values.name.empty() ? Scene::makeDefaultName(number) : values.name;
    applySceneFormat(scene, values);
    placeScene(scene, position);
    System::Log::info(
        "Edit::EditService::createScene", L"set current scnene (create) [%ls](%d)", scene.name.c_str(), number);
    return true;
}

void EditService::duplicateScene(int32_t number)
{
    auto source = findScene(number);
    if (!source || !ui_)
        return;
    auto name = ui_->inputText(translated(L"シーンを複製"), L"");
    if (!name)
        return;
    UpdateSection section(*this);
    section.notifyScene = true;
    // The duplicate is not entered; the displayed scene stays current.
    section.sceneIndex = project.displayScene;
    const int32_t id = project.findFreeSceneId();
    auto scene = project.getOrCreateScene(id);
    // Opens a gap right behind the source: with the source at order 3, scenes at 4 and 5 move to 5
    // and 6 and the copy takes 4. Scene 0 and the copy itself are left out of the shift.
    for (const auto& [otherId, other] : project.scenes)
        if (otherId != 0 && other != scene && other->displayOrder > source->displayOrder)
            ++other->displayOrder;
    scene->displayOrder = source->displayOrder + 1;
    scene->name = name->empty() ? Scene::makeDefaultName(id) : *name;
    scene->copyFrom(*source);
    System::Log::info("Edit::EditService::duplicateScene", L"duplicate scnene [%ls]", scene->name.c_str());
}

void EditService::deleteScene(int32_t number)
{
    // Scene 0 cannot be deleted; it is also where the display goes when the deleted scene has no
    // neighbour.
    if (number == 0)
        return;
    auto scene = findScene(number);
    if (!scene)
        return;
    // Ask about the scene being deleted: one with content is worth a question.
    if (scene->lastFrame > 0) {
        const wchar_t* text
            = number == project.displayScene ? L"現在のシーンを削除しますか？" : L"シーンを削除しますか？";
        // Without a user interface to confirm, a scene whose last frame is above 0 is kept.
        if (!ui_ || !ui_->askOkCancel(translated(text), false))
            return;
    }
    System::Log::info("Edit::EditService::deleteScene", "delete scnene (%d)", number);
    UpdateSection section(*this);
    section.notifyScene = true;
    // Deleting the displayed scene first moves to a neighbour, the following one if there is one,
    // else the one before. In a list of 0, 2, 5, deleting 2 shows 5 and deleting 5 shows 2.
    if (number == project.displayScene) {
        const auto list = project.getSceneList();
        const auto at = std::find(list.begin(), list.end(), scene);
        std::shared_ptr<Scene> next;
        if (at != list.end() && at + 1 != list.end())
            next = *(at + 1);
        else if (at != list.begin() && at != list.end())
            next = *(at - 1);
        const int32_t nextId = next ? next->id : 0;
        section.sceneIndex = nextId;
        setCurrentScene(nextId);
        logCurrentScene("Edit::EditService::deleteScene");
    } else {
        section.sceneIndex = project.displayScene;
    }
    // Comes last, after the neighbour was found from the list and currentScene_ and the undo
    // service have left this scene.
    project.deleteScene(number);
}

void EditService::copyScene(int32_t number)
{
    auto scene = findScene(number);
    if (!scene)
        return;
    System::Log::info("Edit::EditService::copyScene", "copy scnene (%d)", number);
    // pasteScene takes it from the project's clipboard again.
    project.copySceneToClipboard(scene);
}

void EditService::pasteScene(int32_t position)
{
    auto source = project.getClipboardScene();
    if (!source)
        return;
    const int32_t number = project.findFreeSceneId();
    UpdateSection section(*this);
    // The copy is filled and placed before enterNewScene makes it current.
    auto scene = project.getOrCreateScene(number);
    scene->name = source->name;
    scene->copyFrom(*source);
    placeScene(*scene, position);
    enterNewScene(section, number, "Edit::EditService::pasteScene");
    System::Log::info("Edit::EditService::pasteScene", L"paste scnene [%ls](%d)", scene->name.c_str(), number);
}

// The callback fills the scene and returns true when some objects could not be read. A null result
// means the failure has been logged and shown and the scene removed, so callers just stop. The new
// scene is not made current here.
std::shared_ptr<Scene> EditService::readNewScene(const char* function, const std::function<bool(Scene&)>& read)
{
    const int32_t number = project.findFreeSceneId();
    auto scene = project.getOrCreateScene(number);
    try {
        if (read(*scene)) {
            // Objects were dropped and none was read: the file gave nothing, and an empty
            // scene in the list would only stand for a failed import.
            if (!holdsObjects(*scene))
                throw std::runtime_error("no object could be read.");
            postError(L"一部のオブジェクトの読み込みに失敗しました");
        }
    } catch (const std::exception& e) {
        System::Log::error(function, "%s", e.what());
        // Removes the half-read scene, whether the reader threw or the check above did, so a
        // failed read leaves no entry in the list.
        project.deleteScene(number);
        postError(L"シーンの読み込みに失敗しました");
        return nullptr;
    }
    return scene;
}

// Uses the caller's section because loading opens it before the new scene's number is known.
void EditService::enterNewScene(UpdateSection& section, int32_t number, const char* function)
{
    section.notifyScene = true;
    section.sceneIndex = number;
    setCurrentScene(number);
    logCurrentScene(function);
}

bool EditService::loadScene(const std::wstring& path, int32_t position)
{
    UpdateSection section(*this);
    const auto scene = readNewScene("Edit::EditService::loadScene", [&](Scene& read) {
        // The result is held back until the scene is placed; a load that throws skips the placing
        // and ends in readNewScene's handler.
        const bool partial = ProjectFile::loadSceneFile(expanded(path), read).partial;
        placeScene(read, position);
        return partial;
    });
    if (!scene)
        return false;
    enterNewScene(section, scene->id, "Edit::EditService::loadScene");
    System::Log::info("Edit::EditService::loadScene", L"load scene [%ls](%d)", scene->name.c_str(), scene->id);
    return true;
}

bool EditService::importLmoScene(const std::wstring& path)
{
    UpdateSection section(*this);
    // No position is given here, so the scene stays where the project put it on creation.
    const auto scene = readNewScene("Edit::EditService::importLmoScene",
        [&](Scene& read) { return ProjectConvert::loadSceneFromLmo(read, expanded(path)).partial; });
    if (!scene)
        return false;
    enterNewScene(section, scene->id, "Edit::EditService::updateScene");
    return true;
}

// Makes a scene name usable as a single file name: separators and control characters become '_',
// so "a/b" gives "a_b". An empty name also counts as dots only and gives "_", while ".." gives
// "_..".
std::wstring EditService::makeSceneFileName(const std::wstring& sceneName)
{
    std::wstring name;
    for (wchar_t c : sceneName)
        name += (c == L'/' || c == L'\\' || c < 0x20 || c == 0x7f) ? L'_' : c;
    // A name of dots only would name the folder itself or its parent.
    if (name.find_first_not_of(L'.') == std::wstring::npos)
        name = L"_" + name;
    return name;
}

bool EditService::saveScene(int32_t number)
{
    auto scene = findScene(number);
    if (!scene || !ui_)
        return false;
    // The cleaned scene name is only a suggestion; the file goes to the path the user chose, with
    // its variables expanded.
    auto path = ui_->chooseSaveFile(EditServiceUi::FileKind::scene, makeSceneFileName(scene->name) + L".scene");
    if (!path)
        return false;
    try {
        ProjectFile::saveSceneFile(expanded(*path), *scene);
    } catch (const std::exception& e) {
        System::Log::error("Edit::EditService::saveScene", "%s", e.what());
        postError(L"シーンの保存に失敗しました");
        return false;
    }
    System::Log::info("Edit::EditService::saveScene", L"save scene [%ls](%d)", scene->name.c_str(), number);
    return true;
}

} // namespace Edit
