// The edit service's scene and project operations, focus and cursor moves, frame-rate
// conversions, and the start-up, exit and crash paths that keep the user's work.
#include "edit/EditService.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <exception>
#include <limits>
#include <regex>
#include <sys/stat.h>

#include "edit/Object.h"
#include "edit/ProjectConvert.h"
#include "edit/ProjectFile.h"
#include "edit/Scene.h"
#include "edit/SceneLayer.h"
#include "edit/UndoService.h"
#include "edit/UpdateSection.h"
#include "foundation/EventService.h"
#include "foundation/Exception.h"
#include "foundation/File.h"
#include "foundation/FileName.h"
#include "foundation/Log.h"
#include "foundation/SettingService.h"
#include "foundation/Singleton.h"
#include "foundation/StringHelper.h"
#include "foundation/TranslateService.h"
#include "platform/os/FileSystem.h"
#include "platform/os/TemporaryFiles.h"
#include "platform/os/TextCase.h"

namespace Edit {

std::atomic<uint8_t> EditService::exceptionFlag { 0 };
std::atomic<uint8_t> EditService::restartFlag { 0 };

namespace {

std::atomic<EditService*> liveService { nullptr };

const wchar_t* translated(const wchar_t* text)
{
    if (Translate::TranslateService::isActive())
        if (const auto* translate = System::Singleton<Translate::TranslateService>::findInstance())
            if (const wchar_t* found = translate->find(Translate::TranslateService::Message, text))
                return found;
    return text;
}

std::wstring expanded(std::wstring path)
{
    System::FileName::expandVariable(path);
    return path;
}

bool hasFileName(const std::wstring& path)
{
    const auto slash = path.find_last_of(L'/');
    return slash == std::wstring::npos ? !path.empty() : slash + 1 < path.size();
}

bool equalsNoCase(const std::wstring& a, const std::wstring& b)
{
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (Platform::Os::lowerCase(static_cast<char32_t>(a[i]))
            != Platform::Os::lowerCase(static_cast<char32_t>(b[i])))
            return false;
    return true;
}

// Copies a finished file to another place all or nothing: the copy is written beside the
// target and renamed over it, so an old target survives any failure.
void copyWholeFile(const std::wstring& from, const std::wstring& to)
{
    System::File source;
    source.open(from, System::File::modeRead);
    System::File target;
    target.open(to, System::File::modeWrite);
    // On the heap: the crash path may run on a small stack.
    std::vector<char> buffer(size_t(1) << 16);
    for (size_t n; (n = source.read(buffer.data(), buffer.size())) > 0;)
        target.write(buffer.data(), n);
    target.close();
}

// The folder part of an expanded path, "." for a bare name.
std::string folderOf(const std::wstring& path)
{
    const auto slash = path.find_last_of(L'/');
    if (slash == std::wstring::npos)
        return ".";
    return System::toNarrow(std::wstring_view(path).substr(0, slash == 0 ? 1 : slash));
}

// What saves killed part-way left in a folder.
void removeStaleTemporaryFiles(const std::string& folder, const char* function)
{
    if (const int removed = Platform::Os::removeStaleTemporaryFiles(folder))
        System::Log::info(function, "removed %d temporary file(s) of ended processes in %s", removed, folder.c_str());
}

bool isFile(const System::FilePath& path) { return System::File::exists(path) && !System::File::isDirectory(path); }

} // namespace

EditService::EditService(Event::EventService* events, Undo::UndoService* undo, System::IniFile* store)
    : EditService(events, undo, store, Folders {})
{
}

EditService::EditService(Event::EventService* events, Undo::UndoService* undo, System::IniFile* store, Folders folders)
    : projectHistory(folders.appData + L"/history.ini")
    , backupHistory(folders.backup)
    , events_(events)
    , undo_(undo)
    , folders_(std::move(folders))
{
    if (store)
        binding_ = std::make_unique<System::Config::Binding>(editGroup, *store);

    projectHistory.load();
    backupHistory.load();
    backupHistory.writer = [this](const std::wstring& path) { return saveProject(path, true); };
    backupHistory.exceptionFlag = [] { return exceptionFlag.load() != 0; };
    backupHistory.editCounter = [] { return UpdateSection::editCounter(); };

    if (events_) {
        events_->applicationBegin.add(this, [this] { applicationBegin(); });
        events_->applicationEnd.add(this, [this] { applicationEnd(); });
    }
    {
        UpdateSection section(*this);
        setCurrentScene(0);
    }
    liveService.store(this);
}

EditService::~EditService()
{
    EditService* self = this;
    liveService.compare_exchange_strong(self, nullptr);
    if (events_)
        events_->removeInstance(this);
    currentScene_.reset();
    projectHistory.save();
    backupHistory.stopAutoBackupTimer();
}

void EditService::stopPlayback()
{
    if (playbackStopper)
        playbackStopper();
}

void EditService::postError(const wchar_t* text)
{
    System::Log::error("Edit::EditService", L"%ls", text);
    if (ui_ && !inRecoveryChild_)
        ui_->postError(translated(text));
}

void EditService::setStatusText(const wchar_t* text)
{
    if (ui_ && !inRecoveryChild_)
        ui_->setStatusText(text);
}

void EditService::notifyProjectListeners()
{
    if (!events_)
        return;
    try {
        events_->projectLoaded.notify();
    } catch (const std::exception& e) {
        System::Log::warn("Edit::EditService", "project listener failed : %s", e.what());
    }
}

void EditService::logCurrentScene(const char* function)
{
    System::Log::info(function, L"set current scnene [%ls](%d)", currentScene_->name.c_str(), currentScene_->id);
}

// ---------------------------------------------------------------------------
// Scenes

std::shared_ptr<Scene> EditService::findScene(int32_t number) const { return project.findScene(number); }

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
    SceneSettings values { scene->name, scene->width, scene->height, scene->videoRate, scene->videoScale,
        scene->audioRate, scene->background, true };
    if (!ui_->editScene(translated(L"シーンの設定"), values))
        return;
    UpdateSection section(*this);
    section.notifyScene = true;
    section.sceneIndex = project.displayScene;
    scene->name = values.name;
    scene->videoRate = values.videoRate;
    scene->videoScale = values.videoScale;
    scene->width = values.width;
    scene->height = values.height;
    scene->background = values.background;
    scene->audioRate = values.audioRate;
    System::Log::info(
        "Edit::EditService::settingScene", L"update scnene setting [%ls](%d)", scene->name.c_str(), scene->id);
}

void EditService::placeScene(Scene& scene, int32_t position)
{
    auto target = findScene(position);
    project.moveSceneBefore(scene, target.get());
}

void EditService::newScene(int32_t position)
{
    const auto& current = *currentScene_;
    SceneSettings values { Scene::makeDefaultName(project.findFreeSceneId()), current.width, current.height,
        current.videoRate, current.videoScale, current.audioRate, current.background, true };
    createScene(values, position);
}

bool EditService::createScene(const SceneSettings& initial, int32_t position)
{
    if (!ui_)
        return false;
    SceneSettings values = initial;
    values.hasName = true;
    if (!ui_->editScene(translated(L"シーンを作成"), values))
        return false;
    const int32_t number = project.findFreeSceneId();
    UpdateSection section(*this);
    section.notifyScene = true;
    section.sceneIndex = number;
    setCurrentScene(number);
    auto& scene = *currentScene_;
    scene.name = values.name.empty() ? Scene::makeDefaultName(number) : values.name;
    scene.width = values.width;
    scene.height = values.height;
    scene.videoRate = values.videoRate;
    scene.videoScale = values.videoScale;
    scene.audioRate = values.audioRate;
    scene.background = values.background;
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
    section.sceneIndex = project.displayScene;
    const int32_t id = project.findFreeSceneId();
    auto scene = project.getOrCreateScene(id);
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
    if (number == 0)
        return;
    auto scene = findScene(number);
    if (!scene)
        return;
    // Ask about the scene being deleted: one with content is worth a question.
    if (scene->lastFrame > 0) {
        const wchar_t* text
            = number == project.displayScene ? L"現在のシーンを削除しますか？" : L"シーンを削除しますか？";
        if (!ui_ || !ui_->askOkCancel(translated(text), false))
            return;
    }
    System::Log::info("Edit::EditService::deleteScene", "delete scnene (%d)", number);
    UpdateSection section(*this);
    section.notifyScene = true;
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
    project.deleteScene(number);
}

void EditService::copyScene(int32_t number)
{
    auto scene = findScene(number);
    if (!scene)
        return;
    System::Log::info("Edit::EditService::copyScene", "copy scnene (%d)", number);
    project.copySceneToClipboard(scene);
}

void EditService::pasteScene(int32_t position)
{
    auto source = project.getClipboardScene();
    if (!source)
        return;
    const int32_t number = project.findFreeSceneId();
    UpdateSection section(*this);
    auto scene = project.getOrCreateScene(number);
    scene->name = source->name;
    scene->copyFrom(*source);
    placeScene(*scene, position);
    enterNewScene(section, number, "Edit::EditService::pasteScene");
    System::Log::info("Edit::EditService::pasteScene", L"paste scnene [%ls](%d)", scene->name.c_str(), number);
}

std::shared_ptr<Scene> EditService::readNewScene(const char* function, const std::function<bool(Scene&)>& read)
{
    const int32_t number = project.findFreeSceneId();
    auto scene = project.getOrCreateScene(number);
    try {
        if (read(*scene))
            postError(L"一部のオブジェクトの読み込みに失敗しました");
    } catch (const std::exception& e) {
        System::Log::error(function, "%s", e.what());
        project.deleteScene(number);
        postError(L"シーンの読み込みに失敗しました");
        return nullptr;
    }
    return scene;
}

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
    const auto scene = readNewScene("Edit::EditService::importLmoScene",
        [&](Scene& read) { return ProjectConvert::loadSceneFromLmo(read, expanded(path)).partial; });
    if (!scene)
        return false;
    enterNewScene(section, scene->id, "Edit::EditService::updateScene");
    return true;
}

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

// ---------------------------------------------------------------------------
// Projects

bool EditService::createProject(const SceneSettings& initial)
{
    if (!ui_)
        return false;
    SceneSettings values = initial;
    values.hasName = false;
    if (!ui_->editScene(translated(L"プロジェクトを新規作成"), values))
        return false;
    clearProject();
    System::Log::info("Edit::EditService::createProject", "create project file");
    UpdateSection section(*this);
    section.notifyScene = true;
    section.sceneIndex = 0;
    setCurrentScene(0);
    logCurrentScene("Edit::EditService::createProject");
    auto& scene = *currentScene_;
    scene.width = values.width;
    scene.height = values.height;
    scene.videoRate = values.videoRate;
    scene.videoScale = values.videoScale;
    scene.audioRate = values.audioRate;
    scene.background = values.background;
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
        if (ui_)
            ui_->showError(translated(L"指定のファイルが存在しません"));
        return false;
    }
    if (askToSave && !confirmSaveProject())
        return false;
    clearProject();
    System::Log::info("Edit::EditService::loadProject", L"load project file : %ls", file.c_str());
    // A save of this project that was killed may have left its temporary file beside it.
    removeStaleTemporaryFiles(folderOf(file), "Edit::EditService::loadProject");
    setStatusText(L"Loading...");
    UpdateSection section(*this);
    bool loaded = true;
    try {
        const auto result = ProjectFile::loadProjectFile(project, target);
        if (result.partial)
            postError(L"一部のオブジェクトの読み込みに失敗しました");
    } catch (const std::exception& e) {
        System::Log::error("Edit::EditService::loadProject", "%s", e.what());
        // The empty project keeps no path: a later save must never land on the file that
        // could not be read.
        project.clear();
        loaded = false;
        postError(L"プロジェクトの読み込みに失敗しました");
    }
    if (loaded) {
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
    }
    notifyProjectListeners();
    section.notifyScene = true;
    section.sceneIndex = project.displayScene;
    setCurrentScene(project.displayScene);
    logCurrentScene("Edit::EditService::loadProject");
    setStatusText(L"");
    if (loaded && !fromBackup)
        projectHistory.addFile(project.path);
    return loaded;
}

bool EditService::saveProject(const std::wstring& path, bool asBackup)
{
    System::Log::info("Edit::EditService::saveProject", L"save project file : %ls", path.c_str());
    if (!asBackup)
        setStatusText(L"Saving...");
    const bool saved = writeProjectQuietly(path);
    if (saved && !asBackup && undo_)
        undo_->modified = 0;
    if (!saved)
        postError(L"プロジェクトの保存に失敗しました");
    if (!asBackup) {
        setStatusText(L"");
        projectHistory.addFile(path);
    }
    return saved;
}

// The save listeners, then the file; a failure leaves any old file as it was.
bool EditService::writeProjectQuietly(const std::wstring& path)
{
    if (events_) {
        try {
            events_->projectSaving.notify();
        } catch (const std::exception& e) {
            System::Log::warn("Edit::EditService::saveProject", "project save listener failed : %s", e.what());
        }
    }
    if (!inRecoveryChild_)
        removeStaleTemporaryFiles(folderOf(expanded(path)), "Edit::EditService::saveProject");
    try {
        ProjectFile::saveProjectFile(project, path);
        return true;
    } catch (const std::exception& e) {
        System::Log::error("Edit::EditService::saveProject", "%s", e.what());
        return false;
    }
}

bool EditService::saveProjectAs()
{
    if (!ui_)
        return false;
    auto chosen = ui_->chooseSaveFile(EditServiceUi::FileKind::project, project.path);
    if (!chosen)
        return false;
    if (*chosen != project.path) {
        UpdateSection section(*this);
        section.notifyScene = true;
        section.sceneIndex = currentScene_->id;
        project.path = expanded(*chosen);
    }
    return saveProject(project.path, false);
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
    objectClipboard.clear();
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

// ---------------------------------------------------------------------------
// Focus, cursor and selection

void EditService::setFocusObject(const std::shared_ptr<Object>& object)
{
    if (currentScene_->focusObject == object)
        return;
    currentScene_->focusObject = object;
    if (events_)
        events_->focusObject.notify(object);
}

void EditService::setCurrentFrame(int32_t frame)
{
    auto& scene = *currentScene_;
    frame = std::clamp(frame, 0, std::max(scene.lastFrame, 0));
    scene.cursorFrame = frame;
    if (events_)
        events_->currentFrame.notify(frame);
    const auto& focus = scene.focusObject;
    if (moveFrameFollowFocusObject && focus && focus->layer >= 0 && (frame < focus->start || frame > focus->end)) {
        const auto& found = scene.getLayerSlot(focus->layer).findObjectAtFrame(frame);
        if (found && found != focus) {
            scene.focusObject = found;
            if (events_)
                events_->focusObject.notify(found);
        }
    }
}

void EditService::moveCursorByTimeText(const std::wstring& text, int sign)
{
    static const std::wregex pattern(L"^([0-9]+)([.]?[0-9]+|f)?$");
    std::wsmatch match;
    if (!std::regex_match(text, match, pattern))
        return;
    const auto& scene = *currentScene_;
    double amount = 0;
    if (match[2].matched && match[2].str() == L"f") {
        const std::string digits = System::toNarrow(match[1].str());
        double value = 0;
        if (!System::IniFile::parseDouble(digits, value))
            return;
        amount = value;
    } else {
        double seconds = 0;
        if (!System::IniFile::parseDouble(System::toNarrow(text), seconds))
            return;
        amount = std::round(static_cast<double>(scene.videoRate) * seconds / scene.videoScale);
    }
    // An amount no frame can hold moves nothing.
    const double target = static_cast<double>(scene.cursorFrame) + sign * amount;
    if (!std::isfinite(target) || amount > std::numeric_limits<int32_t>::max())
        return;
    setCurrentFrame(
        static_cast<int32_t>(std::clamp(target, -1.0, static_cast<double>(std::numeric_limits<int32_t>::max()))));
}

bool EditService::selectObject(const std::shared_ptr<Object>& object, bool notify)
{
    auto& scene = *currentScene_;
    if (object->selected)
        return false;
    scene.selection.selectObject(object, scene);
    if (notify && events_)
        events_->selectionChanged.notify();
    return true;
}

void EditService::clearSelection(bool notify)
{
    auto& scene = *currentScene_;
    if (scene.selection.objects.empty())
        return;
    scene.selection.clear();
    if (notify && events_)
        events_->selectionChanged.notify();
}

void EditService::rememberCtrlClickObject(const std::shared_ptr<Object>& object)
{
    if (object && object->selected && mouse_ && mouse_->isControlHeld() && !mouse_->isDoubleClick())
        currentScene_->selection.ctrlClickObject = object;
}

void EditService::selectClickedObject(void* control, const std::shared_ptr<Object>& object, bool withGroup)
{
    auto& scene = *currentScene_;
    if (withGroup) {
        if (!scene.selection.selectObjectWithGroup(object, scene))
            return;
        if (events_)
            events_->selectionChanged.notify();
    } else if (!selectObject(object, true)) {
        return;
    }
    if (mouse_ && mouse_->keyHoldKey() == 0)
        mouse_->setKeyHoldTarget(control, MouseInput::keyControl);
}

void EditService::clickSelectedObject(void* control)
{
    auto& selection = currentScene_->selection;
    if (selection.objects.empty() || !mouse_)
        return;
    if (mouse_->isControlHeld()) {
        if (!mouse_->isDragging()) {
            if (auto object = selection.ctrlClickObject.lock())
                selection.deselectObject(*object);
            if (events_)
                events_->selectionChanged.notify();
        }
        if (mouse_->keyHoldKey() == 0) {
            mouse_->setKeyHoldTarget(control, MouseInput::keyControl);
            return;
        }
        if (mouse_->keyHoldKey() == MouseInput::keyControl)
            return;
    }
    if (!mouse_->hasCapture()) {
        clearSelection(true);
        return;
    }
    if (mouse_->keyHoldKey() == 0)
        mouse_->setKeyHoldTarget(control, MouseInput::untilCaptureEnds);
    else if (mouse_->keyHoldKey() != MouseInput::untilCaptureEnds)
        clearSelection(true);
}

// ---------------------------------------------------------------------------
// Frame rates

EditService::FrameRateList EditService::frameRateList()
{
    auto* setting = System::Singleton<Setting::SettingService>::findInstance();
    return setting ? frameRateList(setting->system.systemConf) : FrameRateList {};
}

EditService::FrameRateList EditService::frameRateList(const System::IniFile& systemConf)
{
    FrameRateList list;
    const auto section = systemConf.getSection("FrameRate");
    std::vector<std::pair<int, std::pair<std::string, std::string>>> lines;
    for (const auto& [key, value] : section)
        lines.push_back({ value.line, { key, value.text } });
    // The list keeps the file's order.
    std::sort(lines.begin(), lines.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    for (auto& line : lines)
        list.push_back(std::move(line.second));
    return list;
}

namespace {

// One list entry as (shown value, rate, scale); false when it does not parse.
bool parseFrameRateEntry(const std::pair<std::string, std::string>& entry, double& shown, int64_t& rate, int64_t& scale)
{
    if (!System::IniFile::parseDouble(entry.first, shown))
        return false;
    const auto slash = entry.second.find('/');
    int numerator = 0;
    int denominator = 1;
    if (!System::IniFile::parseInt(entry.second.substr(0, slash), numerator))
        return false;
    if (slash != std::string::npos && !System::IniFile::parseInt(entry.second.substr(slash + 1), denominator))
        return false;
    rate = numerator;
    scale = denominator;
    return true;
}

} // namespace

double EditService::getFrameRateValue(int32_t rate, int32_t scale)
{
    return getFrameRateValue(rate, scale, frameRateList());
}

double EditService::getFrameRateValue(int32_t rate, int32_t scale, const FrameRateList& list)
{
    for (const auto& entry : list) {
        double shown = 0;
        int64_t r = 0, s = 0;
        if (parseFrameRateEntry(entry, shown, r, s) && r == rate && s == scale)
            return shown;
    }
    return scale == 0 ? 0.0 : static_cast<double>(rate) / scale;
}

std::pair<int32_t, int32_t> EditService::setFrameRateValue(double value)
{
    return setFrameRateValue(value, frameRateList());
}

std::pair<int32_t, int32_t> EditService::setFrameRateValue(double value, const FrameRateList& list)
{
    for (const auto& entry : list) {
        double shown = 0;
        int64_t r = 0, s = 0;
        if (parseFrameRateEntry(entry, shown, r, s) && shown == value && r > 0 && s > 0)
            return { static_cast<int32_t>(r), static_cast<int32_t>(s) };
    }
    // The dialog offers 0.001..1000; held there so the rate fits 32 bits.
    value = std::clamp(value, 0.001, 1000.0);
    int64_t scale = 1000000;
    int64_t rate = std::llround(value * 1000000.0);
    while (scale > 1 && rate % 10 == 0) {
        rate /= 10;
        scale /= 10;
    }
    return { static_cast<int32_t>(rate), static_cast<int32_t>(scale) };
}

// ---------------------------------------------------------------------------
// Start-up, exit and recovery

std::wstring EditService::recoverFile() const { return expanded(folders_.appData + L"/recover.vtp2"); }
std::wstring EditService::resumeFile() const { return expanded(folders_.appData + L"/resume.vtp2"); }
std::wstring EditService::restartFile() const { return expanded(folders_.appData + L"/restart.vtp2"); }

std::map<int, std::wstring> EditService::parseCommandLine(const std::vector<std::wstring>& arguments)
{
    std::map<int, std::wstring> options;
    for (const auto& argument : arguments) {
        if (argument == L"-restart") {
            options[optionRestart] = L"";
            System::Log::info("Edit::EditService::parseCommandLine", "option : restart");
            continue;
        }
        if (argument.empty() || argument[0] == L'-')
            continue;
        if (System::FileName::getExtension(expanded(argument)) == L"vtp2") {
            options[optionProject] = argument;
            System::Log::info("Edit::EditService::parseCommandLine", L"project : %ls", argument.c_str());
        }
    }
    return options;
}

void EditService::applyHistorySettings()
{
    projectHistory.setMaximum(historyFileMax);
    backupHistory.setMaximum(autoBackupFileMax);
    try {
        backupHistory.startAutoBackupTimer(autoBackup != 0, autoBackupInterval, autoBackupFileMax);
    } catch (const std::exception& e) {
        System::Log::warn("Edit::EditService::applyHistorySettings", "auto backup timer not started : %s", e.what());
    }
}

void EditService::removeStaleTemporaryFilesAtStart()
{
    std::vector<std::string> folders { folderOf(recoverFile()), System::toNarrow(expanded(folders_.backup)) };
    for (const auto& file : projectHistory.entries)
        folders.push_back(folderOf(expanded(file)));
    std::sort(folders.begin(), folders.end());
    folders.erase(std::unique(folders.begin(), folders.end()), folders.end());
    for (const auto& folder : folders)
        removeStaleTemporaryFiles(folder, "Edit::EditService::applicationBegin");
}

void EditService::keepUnreadableFile(const std::wstring& path, const wchar_t* title)
{
    // Named after the time the file was written, which is when the work in it was done.
    auto time = std::chrono::system_clock::now();
    struct stat info;
    if (::stat(System::toNarrow(std::wstring_view(path)).c_str(), &info) == 0)
        time = std::chrono::system_clock::from_time_t(info.st_mtim.tv_sec)
            + std::chrono::milliseconds(info.st_mtim.tv_nsec / 1000000);
    const std::wstring kept = System::FileName::makeTimestampName(folders_.backup + L"/", title, L"vtp2", time);
    try {
        System::File::createDirectory(expanded(folders_.backup));
    } catch (const std::exception&) {
        // The move below reports the failure.
    }
    const std::string from = System::toNarrow(std::wstring_view(path));
    const std::string to = System::toNarrow(std::wstring_view(kept));
    const bool moved = !Platform::Os::pathExists(to)
        && (::rename(from.c_str(), to.c_str()) == 0
            || (Platform::Os::copyFile(from, to, true) && Platform::Os::deleteFile(from)));
    if (moved)
        System::Log::warn(
            "Edit::EditService::applicationBegin", L"unreadable file %ls kept as %ls", path.c_str(), kept.c_str());
    else
        System::Log::error("Edit::EditService::applicationBegin", L"unreadable file %ls could not be moved to %ls",
            path.c_str(), kept.c_str());
}

void EditService::applicationBegin()
{
    auto options = parseCommandLine(commandLine);
    removeStaleTemporaryFilesAtStart();
    const std::wstring recover = recoverFile();
    if (isFile(recover)) {
        const bool accepted = ui_
            && ui_->askOkCancel(
                translated(L"前回アプリケーションが正常に終了しませんでした\n\nプロジェクトを復元しますか？"), true);
        if (!accepted) {
            System::File::deleteFile(recover);
        } else {
            options[optionRecovered] = L"";
            // The file may be the only copy of the work: one that cannot be read goes to the
            // backup folder rather than away, and is not offered again at every start.
            if (loadProject(recover, false, false, false))
                System::File::deleteFile(recover);
            else
                keepUnreadableFile(recover, L"recover");
        }
    }
    if (options.contains(optionRecovered)) {
    } else if (options.contains(optionRestart)) {
        const std::wstring restart = restartFile();
        if (isFile(restart)) {
            if (loadProject(restart, false, false, false))
                System::File::deleteFile(restart);
            else
                keepUnreadableFile(restart, L"restart");
        }
    } else if (options.contains(optionProject)) {
        loadProject(options[optionProject], false, true, false);
    } else if (editResume != 0) {
        const std::wstring resume = resumeFile();
        if (isFile(resume))
            loadProject(resume, false, false, false);
    } else {
        clearProject();
    }
    applyHistorySettings();
}

void EditService::applicationEnd()
{
    backupHistory.stopAutoBackupTimer();
    if (editResume == 1 && exceptionFlag.load() == 0)
        saveProject(resumeFile(), true);
}

void EditService::applicationRecovery()
{
    exceptionFlag.store(1);
    const std::wstring name = backupHistory.makeBackupName(L"ExceptionBackup");
    System::Log::info("Edit::EditService::applicationRecovery", L"exception backup : %ls", name.c_str());
    const std::wstring recover = recoverFile();
    bool recovered = false;
    if (saveProject(name, true)) {
        try {
            copyWholeFile(name, recover);
            recovered = true;
        } catch (const std::exception& e) {
            System::Log::error("Edit::EditService::applicationRecovery", "%s", e.what());
        }
    }
    if (!recovered)
        recovered = writeProjectQuietly(recover);
    // The resume file is the last good state until a complete recover file replaces it.
    if (recovered)
        System::File::deleteFile(resumeFile());
}

void EditService::recoverFromFatalFault()
{
    EditService* service = liveService.load();
    if (!service)
        return;
    service->inRecoveryChild_ = true;
    service->applicationRecovery();
}

} // namespace Edit
