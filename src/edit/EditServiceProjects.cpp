// Edit::EditService: creating, opening, saving and closing projects.
#include "edit/EditService.h"
#include "edit/EditServiceDetail.h"

#include <exception>

#include "edit/ProjectFile.h"
#include "edit/Scene.h"
#include "edit/UndoService.h"
#include "edit/UpdateSection.h"
#include "foundation/EventService.h"
#include "foundation/Exception.h"
#include "foundation/File.h"
#include "foundation/FileFailure.h"
#include "foundation/Log.h"
#include "foundation/StringHelper.h"

namespace Edit {

using namespace ServiceDetail;

bool EditService::createProject(const SceneSettings& initial)
{
    SceneSettings values = initial;
    if (!askSceneSettings(L"プロジェクトを新規作成", false, values))
        return false;
    clearProject();
    System::Log::info("Edit::EditService::createProject", "create project file");
    UpdateSection section(*this);
    section.notifyScene = true;
    section.sceneIndex = 0;
    setCurrentScene(0);
    logCurrentScene("Edit::EditService::createProject");
    auto& scene = *currentScene_;
    applySceneFormat(scene, values);
    try {
        backupHistory.startAutoBackupTimer(autoBackup != 0, autoBackupInterval, autoBackupFileMax);
    } catch (const std::exception& e) {
        System::Log::warn("Edit::EditService::createProject", "auto backup timer not started : %s", e.what());
    }
    return true;
}

bool EditService::loadProject(const std::wstring& path, bool askToSave, bool relink, bool fromBackup)
{
    const std::wstring file = expanded(path);
    // Converted for the file calls once, here; everything below takes the path as it is.
    const System::FilePath target(file);
    if (!isFile(target)) {
        // Which file, or a stale entry of the recent list could not be told from the others.
        const System::Exception missing("Edit::EditService::loadProject",
            System::toNarrow(std::wstring_view(translated(L"指定のファイルが存在しません"))).c_str(), L"%ls",
            file.c_str());
        if (ui_)
            ui_->showError(System::toWide(std::string_view(missing.what())));
        return false;
    }
    if (askToSave && !confirmSaveProject())
        return false;
    System::Log::info("Edit::EditService::loadProject", L"load project file : %ls", file.c_str());
    // A save of this project that was killed may have left its temporary file beside it
    // (only files with the program's own mark are taken for one).
    removeStaleTemporaryFiles(folderOf(file), "Edit::EditService::loadProject");
    setStatusText(L"Loading...");
    // Read aside first: a file that cannot be read (not a project, damaged, cut short) must
    // leave the open work as it was, not an empty project in its place.
    Project loaded;
    loaded.getOrCreateScene(0);
    ProjectFile::LoadResult result;
    System::FileFailure::clear();
    try {
        result = ProjectFile::loadProjectFile(loaded, target);
    } catch (const std::exception& e) {
        System::Log::error("Edit::EditService::loadProject", "%s", e.what());
        loaded.clear();
        setStatusText(L"");
        // The reason is read in the box's language too, where it is one of the program's texts.
        const std::wstring reason = System::toWide(failureReason(e));
        postFailure(L"プロジェクトの読み込みに失敗しました", "Edit::EditService::loadProject",
            L"Open " + file + L"\n" + translated(reason.c_str()));
        return false;
    }
    clearProject();
    UpdateSection section(*this);
    project = std::move(loaded);
    if (result.partial)
        postError(L"一部のオブジェクトの読み込みに失敗しました");
    if (fromBackup) {
        // The next save asks for a name, in the folder of the project the backup came from.
        const auto slash = project.path.find_last_of(L'/');
        project.path = slash == std::wstring::npos ? std::wstring() : project.path.substr(0, slash + 1);
    } else if (relink) {
        const std::wstring stored = project.path;
        if (!stored.empty() && hasFileName(stored) && !equalsNoCase(stored, file))
            ProjectFile::updateEffectItemFilePath(project, file, stored, [this] {
                return ui_
                    && ui_->askOkCancel(
                        translated(
                            L"プロジェクトファイルのパスが変更されています。\n\n以前のプロジェクトパスの配下の指定"
                            L"ファイルが存在しない場合は\n現在のプロジェクトパスの配下に変更しますか？"),
                        true);
            });
        project.path = file;
    }
    notifyProjectListeners();
    section.notifyScene = true;
    section.sceneIndex = project.displayScene;
    setCurrentScene(project.displayScene);
    logCurrentScene("Edit::EditService::loadProject");
    setStatusText(L"");
    if (!fromBackup)
        projectHistory.addFile(project.path);
    return true;
}

bool EditService::saveProject(const std::wstring& path, bool asBackup)
{
    System::Log::info("Edit::EditService::saveProject", L"save project file : %ls", path.c_str());
    if (!asBackup)
        setStatusText(L"Saving...");
    std::string reason;
    const bool saved = writeProjectQuietly(path, &reason);
    if (saved && !asBackup && undo_)
        undo_->modified = 0;
    if (!saved)
        postFailure(L"プロジェクトの保存に失敗しました", "Edit::EditService::saveProject",
            (asBackup ? L"Automatic backup to " : L"Save to ") + expanded(path) + L"\n" + System::toWide(reason));
    if (!asBackup) {
        setStatusText(L"");
        // Only a file that was written is offered again among the recent projects.
        if (saved)
            projectHistory.addFile(path);
    }
    return saved;
}

// The save listeners, then the file; a failure leaves any old file as it was.
bool EditService::writeProjectQuietly(const std::wstring& path, std::string* reason)
{
    notifyProjectSaving();
    if (!inRecoveryChild_)
        removeStaleTemporaryFiles(folderOf(expanded(path)), "Edit::EditService::saveProject");
    System::FileFailure::clear();
    try {
        ProjectFile::saveProjectFile(project, path);
        return true;
    } catch (const std::exception& e) {
        System::Log::error("Edit::EditService::saveProject", "%s", e.what());
        if (reason)
            *reason = failureReason(e);
        return false;
    }
}

// The listeners put their data into the project before any copy of it is written.
void EditService::notifyProjectSaving()
{
    if (!events_)
        return;
    try {
        events_->projectSaving.notify();
    } catch (const std::exception& e) {
        System::Log::warn("Edit::EditService::saveProject", "project save listener failed : %s", e.what());
    }
}

bool EditService::saveProjectAs()
{
    if (!ui_)
        return false;
    auto chosen = ui_->chooseSaveFile(EditServiceUi::FileKind::project, project.path);
    if (!chosen)
        return false;
    if (*chosen == project.path)
        return saveProject(project.path, false);
    // The file names itself, so the project takes the new path for the write; it keeps it
    // only when the file was written, or the title, the status bar and the next save would
    // name a file that does not exist.
    const std::wstring previous = project.path;
    {
        UpdateSection section(*this, UpdateSection::Quiet {});
        project.path = expanded(*chosen);
    }
    const bool saved = saveProject(project.path, false);
    UpdateSection section(*this);
    section.notifyScene = true;
    section.sceneIndex = currentScene_->id;
    if (!saved)
        project.path = previous;
    return saved;
}

bool EditService::saveCurrentProject()
{
    if (!project.path.empty() && hasFileName(project.path))
        return saveProject(project.path, false);
    return saveProjectAs();
}

void EditService::clearProject()
{
    UpdateSection section(*this);
    if (undo_)
        undo_->modified = 0;
    objectClipboard.objects.clear();
    project.clear();
    notifyProjectListeners();
    section.notifyScene = true;
    section.sceneIndex = 0;
    setCurrentScene(0);
    logCurrentScene("Edit::EditService::clearProject");
}

bool EditService::confirmSaveProject()
{
    if (restartFlag.load() || !undo_ || !undo_->modified)
        return true;
    // Without a way to ask, nothing is discarded.
    if (!ui_)
        return false;
    switch (ui_->askYesNoCancel(translated(L"現在の編集データは更新されています\nプロジェクトを保存しますか？"))) {
    case EditServiceUi::Answer::yes:
        return saveCurrentProject();
    case EditServiceUi::Answer::no:
        return true;
    default:
        return false;
    }
}

} // namespace Edit
