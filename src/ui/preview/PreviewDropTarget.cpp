/*
 * Works out what a set of dropped files means and carries it out. While the files are dragged,
 * dropOver gives the hint; on release, drop tests the same cases in the same order: one language
 * file, files to install, a project, then files that become objects. That order matters because
 * the first match wins, so a case added or moved in one method must change in the other too.
 * Object files go through one EditCommand at the scene's cursor frame, starting at the layer
 * startLayer finds.
 */
#include "ui/preview/PreviewDropTarget.h"

#include <algorithm>

#include "edit/EditCommand.h"
#include "edit/EditService.h"
#include "edit/Object.h"
#include "edit/Scene.h"
#include "edit/UpdateSection.h"
#include "effect/core/EffectBase.h"
#include "effect/core/EffectEvent.h"
#include "effect/item/EffectItem.h"
#include "foundation/FileName.h"
#include "foundation/Singleton.h"
#include "foundation/TranslateService.h"
#include "plugin/ModuleService.h"

namespace Component {

namespace {

std::wstring extensionOf(const std::wstring& path) { return System::FileName::getExtension(path); }

} // namespace

PreviewDropTarget::PreviewDropTarget(const PreviewServices& services)
    : services_(services)
{
}

// A file counts when the hook names an input effect for it; without a hook no file does.
bool PreviewDropTarget::isObjectFile(const std::wstring& path) const
{
    const auto& hook = services_.edit.commandHooks.inputEffectNameForFile;
    return hook && !hook(path).empty();
}

std::wstring PreviewDropTarget::dropOver(const std::vector<std::wstring>& paths) const
{
    if (paths.empty())
        return {};
    if (paths.size() == 1 && extensionOf(paths[0]) == L"vtl2")
        return L"言語ファイルを設定";
    if (services_.installFiles && Plugin::ModuleService::isInstallFile(paths))
        return L"プラグイン・スクリプトのインストール";
    const std::wstring first = extensionOf(paths[0]);
    if (first == L"vtp2")
        return L"プロジェクトを開く";
    // The hint looks at the first file alone; an unsupported file further on comes to light only
    // in drop.
    if (first == L"object" || isObjectFile(paths[0]))
        return L"レイヤーに追加";
    return {};
}

// With displayLayer 2 and objects over the cursor on layers 2 and 3, the result is 4. When
// displayLayer is already past the last layer, the loop does not run and displayLayer itself comes
// back.
int PreviewDropTarget::startLayer() const
{
    auto scene = services_.edit.currentScene();
    if (!scene)
        return 0;
    const int frame = scene->cursorFrame;
    int layer = std::max(scene->displayLayer, 0);
    for (; layer < scene->layerCount(); ++layer) {
        bool covered = false;
        // Both ends count: an object from 10 to 20 still covers frame 20.
        for (const auto& object : scene->getLayerSlot(layer).objects)
            covered = covered || (object->start <= frame && frame <= object->end);
        if (!covered)
            break;
    }
    return layer;
}

bool PreviewDropTarget::drop(const std::vector<std::wstring>& paths)
{
    auto& edit = services_.edit;
    if (paths.empty())
        return false;
    if (paths.size() == 1 && extensionOf(paths[0]) == L"vtl2") {
        if (auto* translate = System::Singleton<Translate::TranslateService>::findInstance())
            translate->registerLanguageFile(paths[0]);
        return true;
    }
    if (services_.installFiles && Plugin::ModuleService::isInstallFile(paths)) {
        services_.installFiles(paths);
        return true;
    }
    if (extensionOf(paths[0]) == L"vtp2")
        return edit.loadProject(paths[0], true, true, false);
    auto scene = edit.currentScene();
    if (!scene)
        return false;
    // The scene takes its settings from the file only while it looks empty, so this must come
    // before the loop below puts objects into it.
    if (edit.adjustSceneByDropFile.get() == 1 && paths.size() == 1 && scene->lastFrame == 0
        && scene->getLayerSlot(0).objects.empty())
        edit.updateSceneSetting(paths[0]);
    // Layer and frame are read once, before objects are added: three files starting at layer 4 go
    // to 4, 5 and 6, all at the same frame.
    const int first = startLayer();
    const int frame = scene->cursorFrame;
    Edit::EditCommand command(edit);
    for (size_t i = 0; i < paths.size(); ++i) {
        const std::wstring& path = paths[i];
        const int layer = first + static_cast<int>(i);
        if (extensionOf(path) == L"object") {
            command.loadObjectAlias(path, layer, frame);
            continue;
        }
        const auto& hook = edit.commandHooks.inputEffectNameForFile;
        const std::wstring name = hook ? hook(path) : std::wstring();
        if (name.empty()) {
            edit.postUnsupportedFile("Component::PreviewDropTarget::drop", path);
            return false; // the objects made for the earlier files stay
        }
        // The path is captured by copy, so the callback does not depend on the caller's list.
        command.createObject(name, layer, frame, [path](Edit::Object* object, Edit::UpdateSection& section) {
            // The input effect's first file item takes the path, then the effect hears of it.
            if (!object->effects.empty())
                for (auto* item : object->effects.front()->items)
                    if (item->getFilePath()) {
                        item->setFilePath(path);
                        break;
                    }
            Edit::EditCommand::sendEditEvent(section, *object, Effect::EffectEvent::fileGiven, nullptr, 0, path);
        });
        // The new object is the one the command works on: a movie's sound moves to its own.
        if (services_.separateVideoAudio && services_.separateVideoAudio() && command.canSeparateAudioObject())
            command.separateAudioObject();
    }
    return true;
}

} // namespace Component
