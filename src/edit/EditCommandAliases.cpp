// Saving objects and effects as aliases and putting aliases back into the scene.
#include <filesystem>

#include "edit/AliasFile.h"
#include "edit/CommandDialogs.h"
#include "edit/EditCommand.h"
#include "edit/EditService.h"
#include "edit/EditServiceUi.h"
#include "edit/EffectManager.h"
#include "edit/EffectTargets.h"
#include "edit/Object.h"
#include "edit/ObjectList.h"
#include "edit/ProjectFile.h"
#include "edit/ReadSection.h"
#include "edit/Scene.h"
#include "edit/UndoService.h"
#include "edit/UpdateSection.h"
#include "effect/core/EffectBase.h"
#include "effect/define/EffectDefaultFile.h"
#include "foundation/FileName.h"
#include "foundation/Log.h"
#include "foundation/StringHelper.h"
#include "foundation/TranslateService.h"

namespace Edit {

namespace {

const wchar_t saveFailed[] = L"エイリアスの保存に失敗しました";
const wchar_t loadFailed[] = L"エイリアスの読み込みに失敗しました";

// The subtitles of the alias dialog's title; an effect's subtitle is its shown name.
std::wstring subtitle(const wchar_t* text)
{
    return Translate::TranslateService::shown(Translate::TranslateService::Dialog, text);
}

// The error code overload reports a failed lookup as false instead of throwing, so a path that
// cannot be examined counts as absent.
bool fileExists(const std::wstring& path)
{
    std::error_code error;
    return std::filesystem::exists(std::filesystem::path(System::toNarrow(path)), error);
}

} // namespace

// The name and label belong to the caller and are handed to the dialog again on each round. The
// loop ends only with an accepted path or when the dialog reports a cancel; without dialogs there
// is nobody to ask and nothing is returned.
std::optional<std::wstring> EditCommand::askAliasPath(
    const std::wstring& subtitle, const wchar_t* extension, std::wstring& name, std::wstring& label)
{
    if (!dialogs_)
        return std::nullopt;
    auto* ui = service_.ui();
    while (dialogs_->askAlias(subtitle, name, label)) {
        // The name becomes a file name: one that could reach outside the alias folder is
        // refused, and the dialog comes back with it.
        if (!Effect::EffectDefaultFile::isSafeName(name)) {
            if (ui)
                ui->showError(L"使用できない文字が含まれています");
            continue;
        }
        const std::wstring path = System::FileName::expanded(L"%Alias%/" + name + L"." + extension);
        // Without a user interface nobody can agree to overwriting, so an existing file is then
        // refused and the dialog asks again.
        if (fileExists(path) && !(ui && ui->askOkCancel(L"同名のエイリアスが存在しています\n上書きしますか？", false)))
            continue;
        return path;
    }
    return std::nullopt;
}

// The save commands call this after their try block, so their read section has closed before the
// callback runs.
void EditCommand::finishAliasSave(const std::wstring& name, const std::wstring& label)
{
    if (service_.commandHooks.refreshAliases)
        service_.commandHooks.refreshAliases(name, label);
}

void EditCommand::saveObjectAlias()
{
    // Checked up front so that no dialog opens when there is nothing to save.
    if (targets().empty())
        return;
    std::wstring name;
    std::wstring label;
    const auto path = askAliasPath(subtitle(L"オブジェクト"), L"object", name, label);
    if (!path)
        return;
    try {
        // The render workers may read the scene meanwhile; the objects are written under a
        // read section so no edit changes them halfway through.
        ReadSection read(service_);
        // The targets are fetched again because the selection may have changed while the dialog
        // was open. If none is left, no file is written.
        const auto list = targets();
        if (list.size() == 1)
            AliasFile::saveObjectAlias(*path, *list.front(), true);
        else if (!list.empty())
            AliasFile::saveObjectListAlias(*path, list);
    } catch (const std::exception&) {
        if (auto* ui = service_.ui())
            ui->showError(saveFailed);
    }
    finishAliasSave(name, label);
}

// Saves the object it is given, whatever the selection holds. The dialog runs before the read
// section opens, so no lock is held while the user types.
void EditCommand::saveFocusObjectAlias(const std::shared_ptr<Object>& object)
{
    std::wstring name;
    std::wstring label;
    const auto path = askAliasPath(subtitle(L"全体"), L"object", name, label);
    if (!path)
        return;
    try {
        ReadSection read(service_);
        AliasFile::saveObjectAlias(*path, *object, false);
    } catch (const std::exception&) {
        if (auto* ui = service_.ui())
            ui->showError(saveFailed);
    }
    finishAliasSave(name, label);
}

void EditCommand::saveEffectAlias(const std::shared_ptr<Effect::EffectBase>& effect)
{
    std::wstring name;
    std::wstring label;
    // The extension matters later: loadObjectAlias recognises an effect alias by it, not by the
    // file's content.
    const auto path = askAliasPath(effect->getDisplayName(), L"effect", name, label);
    if (!path)
        return;
    try {
        ReadSection read(service_);
        AliasFile::saveEffectAlias(*path, *effect);
    } catch (const std::exception&) {
        if (auto* ui = service_.ui())
            ui->showError(saveFailed);
    }
    finishAliasSave(name, label);
}

// A file for one object, or for an effect, is turned into an object here, inside an update
// section. A file with several objects is first fitted into free space and then handed to the
// object list for insertion.
void EditCommand::loadObjectAlias(const std::wstring& path, int32_t layer, int32_t frame)
{
    System::Log::info("Edit::EditCommand::loadObjectAlias", L"load object [%ls] layer=%d frame=%d", path.c_str(),
        static_cast<int>(layer), static_cast<int>(frame));
    try {
        System::IniFile ini;
        // The file is read before any section opens, so an unreadable one ends in the catch block
        // without having begun an undo step.
        ProjectFile::readIniFile(ini, path, false, "Edit::EditCommand::loadObjectAlias");
        const bool effectFile = System::FileName::getExtension(path) == L"effect";
        // The extension is tested first; for other files, a section named Object marks the form
        // with a single object.
        if (effectFile || ini.sections().count("Object") != 0) {
            UpdateSection section(service_);
            section.updateLayer = section.updateTimeSetting = section.notifyObject = true;
            section.beginUndoStep();
            auto& scene = *section.scene;
            // The alias gets its end from the timeline zoom, as a new object would.
            const int32_t end = defaultEnd(scene, frame);
            const auto object = effectFile ? AliasFile::loadObjectAliasFileEffect(scene, ini, layer, frame, end)
                                           : AliasFile::loadObjectAliasFile(scene, ini, layer, frame, end, true);
            section.undoService().addObjectUndoCreate(object);
            // The new object takes the focus, and the panes are told only when the focus really
            // changes.
            if (scene.focusObject != object) {
                scene.focusObject = object;
                section.notifyFocusObject = true;
            }
            return;
        }
        const auto list = AliasFile::loadObjectList(ini);
        // These are offsets, not positions. If the list's lowest layer is 2 and its earliest start
        // 100, dropping it on layer 5 at frame 40 gives dl = 3 and df = -60.
        const int32_t dl = layer - list->lowestLayer;
        int32_t df = frame - list->earliestStart;
        const auto scene = service_.currentScene();
        // The search is repeated until it reports a fit. dl is const, so the objects keep the
        // requested layers and only the frame offset can move.
        while (!list->findFreeFrame(*scene, dl, df)) { }
        // No update section is open on this path; the insertion receives the service itself.
        list->insertObjects(service_, dl, df, true);
    } catch (const std::exception& error) {
        // The cause goes to the log, while the user sees only the general message.
        System::Log::warn("Edit::EditCommand::loadObjectAlias", "%s", error.what());
        if (auto* ui = service_.ui())
            ui->postError(loadFailed);
    }
}

// Applies the alias to each pair that effectTargets yields, all in one undo step. As in
// loadObjectAlias, the file is read before the section opens, so a failure to read it leaves the
// scene untouched.
void EditCommand::loadEffectAlias(const std::shared_ptr<Object>& object, const std::wstring& path,
    const std::shared_ptr<Effect::EffectBase>& target, bool replace)
{
    System::Log::info("Edit::EditCommand::loadEffectAlias", L"load effect [%ls] layer=%d frame=%d", path.c_str(),
        static_cast<int>(object->layer), static_cast<int>(object->start));
    try {
        System::IniFile ini;
        ProjectFile::readIniFile(ini, path, false, "Edit::EditCommand::loadEffectAlias");
        UpdateSection section(service_);
        section.resetSettingPanes();
        section.notifyObject = true;
        section.object = object;
        section.beginUndoStep();
        for (const auto& [each, effect] : effectTargets(*section.scene, object, target)) {
            // The effect list is recorded before the loader changes it.
            section.undoService().addObjectUndoEffect(each);
            AliasFile::loadEffectAliasFile(*each, ini, effect.get());
            EffectManager manager(*each);
            // The old effect is removed only after loading, because the loader is given a pointer
            // to it. Where a pair has no effect, replace has nothing to remove and the alias is
            // simply added.
            if (replace && effect)
                manager.removeEffect(*effect);
            // Comes last, when the object's effect list has its final content.
            manager.updateOutputEffect();
        }
    } catch (const std::exception&) {
        if (auto* ui = service_.ui())
            ui->postError(loadFailed);
    }
}

} // namespace Edit
