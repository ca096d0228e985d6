// Edit::EditService: owns the project being edited, the current scene, the edit lock and the
// histories, and runs the user-level operations on scenes and projects. It also decides
// what opens at start-up and keeps the work safe at exit and after a crash.
#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "edit/BackupHistory.h"
#include "edit/CommandHooks.h"
#include "edit/EditLock.h"
#include "edit/EditServiceUi.h"
#include "edit/MouseInput.h"
#include "edit/ObjectList.h"
#include "edit/Project.h"
#include "edit/ProjectHistory.h"
#include "edit/RecoverCopy.h"
#include "edit/SectionHost.h"
#include "foundation/Config.h"

namespace Event {
class EventService;
}

namespace Undo {
class UndoService;
}

namespace Edit {

class Object;
class Scene;
class UpdateSection;

class EditService : public SectionHost {
public:
    // Where the service keeps its files; tests point them at temporary folders.
    struct Folders {
        std::wstring appData = L"%AppData%";
        std::wstring backup = L"%Backup%";
    };

    // Keys of parseCommandLine's result.
    static constexpr int optionProject = 1;
    static constexpr int optionRestart = 2;
    static constexpr int optionRecovered = 3;

    // events and undo may be null (nothing is notified / recorded); store: the main
    // settings store that the "Edit" group is loaded from and saved to, or none.
    EditService(Event::EventService* events, Undo::UndoService* undo, System::IniFile* store);
    EditService(Event::EventService* events, Undo::UndoService* undo, System::IniFile* store, Folders folders);
    ~EditService() override;
    EditService(const EditService&) = delete;
    EditService& operator=(const EditService&) = delete;

    // SectionHost
    EditLock& editLock() override { return lock_; }
    std::shared_ptr<Scene> currentScene() override { return currentScene_; }
    Undo::UndoService* undoService() override { return undo_; }
    void stopPlayback() override;
    SettingPaneRefresh* settingPanes() override { return settingPanes_; }
    SettingPaneRefresh* textPane() override { return textPane_; }
    SettingPaneRefresh* colorPane() override { return colorPane_; }
    SettingPaneRefresh* timePane() override { return timePane_; }

    // The dialogs and message boxes; none installed: questions are answered with Cancel and
    // errors only logged.
    void setUi(EditServiceUi* ui) { ui_ = ui; }
    EditServiceUi* ui() const { return ui_; }
    // The mouse service; without one the click operations only select.
    void setMouseInput(MouseInput* mouse) { mouse_ = mouse; }
    void setSettingPanes(SettingPaneRefresh* panes) { settingPanes_ = panes; }
    void setTextPane(SettingPaneRefresh* pane) { textPane_ = pane; }
    void setColorPane(SettingPaneRefresh* pane) { colorPane_ = pane; }
    void setTimePane(SettingPaneRefresh* pane) { timePane_ = pane; }
    // The listener lists edits are announced on; null when nothing listens.
    Event::EventService* events() const { return events_; }

    // Scenes.
    std::shared_ptr<Scene> findScene(int32_t number) const;
    // A layer of the current scene as every pane names it: its own name, else "Layer"
    // (translated) and its number counted from 1, with no space.
    std::wstring getLayerName(int32_t layer) const;
    void setCurrentScene(int32_t number); // inside an update section
    void updateScene(int32_t number);
    void renameScene(int32_t number);
    void settingScene(int32_t number);
    void newScene(int32_t position);
    bool createScene(const SceneSettings& initial, int32_t position);
    void duplicateScene(int32_t number);
    void deleteScene(int32_t number);
    void copyScene(int32_t number);
    void pasteScene(int32_t position);
    bool loadScene(const std::wstring& path, int32_t position);
    bool saveScene(int32_t number);
    // Imports an lmo file as a new scene, which becomes the current one.
    bool importLmoScene(const std::wstring& path);
    // Takes the picture size, frame rate and sample rate of a movie file for the current
    // scene; other files change nothing.
    void updateSceneSetting(const std::wstring& file);
    // The scene's name as a file name: no folder separators, no name of dots only.
    static std::wstring makeSceneFileName(const std::wstring& sceneName);

    // Projects. Each returns false when it did not do what was asked (cancelled, failed).
    bool createProject(const SceneSettings& initial);
    bool loadProject(const std::wstring& path, bool askToSave, bool relink, bool fromBackup);
    bool saveProject(const std::wstring& path, bool asBackup);
    bool saveProjectAs();
    bool saveCurrentProject();
    void clearProject();
    bool confirmSaveProject();

    // Focus, cursor and selection of the current scene (no section).
    void setFocusObject(const std::shared_ptr<Object>& object);
    void setCurrentFrame(int32_t frame);
    void moveCursorByTimeText(const std::wstring& text, int sign);
    bool selectObject(const std::shared_ptr<Object>& object, bool notify);
    void clearSelection(bool notify);
    // Clicks on objects of the timeline and the preview; control is the clicked control of
    // the window toolkit, made the key-hold target so that it learns of the Ctrl release.
    void rememberCtrlClickObject(const std::shared_ptr<Object>& object);
    void selectClickedObject(void* control, const std::shared_ptr<Object>& object, bool withGroup);
    void clickSelectedObject(void* control);

    // Frame rates shown to the user, through the "FrameRate" list of system.conf.
    using FrameRateList = std::vector<std::pair<std::string, std::string>>; // shown value, "rate/scale"
    static double getFrameRateValue(int32_t rate, int32_t scale);
    static double getFrameRateValue(int32_t rate, int32_t scale, const FrameRateList& list);
    static std::pair<int32_t, int32_t> setFrameRateValue(double value);
    static std::pair<int32_t, int32_t> setFrameRateValue(double value, const FrameRateList& list);
    static FrameRateList frameRateList(); // from the settings service's system.conf
    static FrameRateList frameRateList(const System::IniFile& systemConf);

    // Start-up, exit and recovery.
    static std::map<int, std::wstring> parseCommandLine(const std::vector<std::wstring>& arguments);
    // The program's arguments without the program itself; read by applicationBegin.
    std::vector<std::wstring> commandLine;
    // Said in the recovery question after the question itself (translated already): what
    // this run does apart, because of how the last one ended. Read by applicationBegin.
    std::wstring recoveryNote;
    void applicationBegin();
    void applicationEnd();
    // Saves an exception backup, makes it the recover file and retires the resume file.
    void applicationRecovery();
    // The recovery of the fatal-fault handler, run in its copy of the crashed process:
    // applicationRecovery of the live service without the user interface (the handler
    // sends the copy's log lines to stderr). No live service: nothing.
    static void recoverFromFatalFault();
    // The settings-dependent start of both histories and the timer (start-up and the
    // backup settings dialog).
    void applyHistorySettings();

    // Set by the crash handler; while set no automatic backup or resume file is written.
    static std::atomic<uint8_t> exceptionFlag;
    // Set when the program restarts itself; confirmSaveProject then asks nothing.
    static std::atomic<uint8_t> restartFlag;

    // Called when the current scene changes, before it does: the media caches drop their
    // scene entries there (they live in a higher layer).
    std::function<void()> sceneCacheReset;
    // Stops preview playback before an edit.
    std::function<void()> playbackStopper;

    // Before a plug-in's call on the main thread, which may never return: the recover
    // copy takes the edits it lacks (not inside an edit, where the project is half
    // changed and the copy from before it stands).
    void keepRecoverCopyCurrent();
    // Where the work is once the run has ended (after applicationEnd): the recover file
    // after a crash, the project's own file when it holds every edit, else the resume
    // file when one is kept; empty when the user gave the unsaved edits up.
    std::wstring keptWorkPlace() const;

    std::wstring recoverFile() const;
    // The copy of the changed project that the run of process pid keeps while it runs; a
    // start that finds the copy of a run that was killed offers it as the recover file.
    std::wstring recoverCopyFile(int pid) const;
    // The process whose recover copy a file name in the settings folder is; 0 for others.
    static int recoverCopyOwner(const std::string& fileName);
    std::wstring resumeFile() const;
    std::wstring restartFile() const;

    // The "Edit" settings, in the order the settings file keeps them.
    System::Config::Group editGroup { "Edit" };
    System::Config::Int editResume { editGroup, "EditResume", 0 };
    System::Config::Int autoBackup { editGroup, "AutoBackup", 1 };
    System::Config::Int autoBackupInterval { editGroup, "AutoBackupInterval", 5 };
    System::Config::Int autoBackupFileMax { editGroup, "AutoBackupFileMax", 20 };
    System::Config::Int historyFileMax { editGroup, "HistoryFileMax", 10 };
    System::Config::Int cursorFrameMoveSnap { editGroup, "CursorFrameMoveSnap", 0 };
    System::Config::Int layerObjectMoveSnap { editGroup, "LayerObjectMoveSnap", 1 };
    System::Config::Int anchorObjectMoveSnap { editGroup, "AnchorObjectMoveSnap", 1 };
    System::Config::Int singleClickFocusLayerObject { editGroup, "SingleClickFocusLayerObject", 1 };
    System::Config::Int singleClickFocusAnchorObject { editGroup, "SingleClickFocusAnchorObject", 0 };
    System::Config::Int clickLayerObjectSelectGroup { editGroup, "ClickLayerObjectSelectGroup", 1 };
    System::Config::Int clickAnchorObjectSelectGroup { editGroup, "ClickAnchorObjectSelectGroup", 1 };
    System::Config::Int displayObjectMovePoint { editGroup, "DisplayObjectMovePoint", 1 };
    System::Config::Int displayObjectCenterAnchor { editGroup, "DisplayObjectCenterAnchor", 0 };
    System::Config::Int mouseHoverHideOtherAnchor { editGroup, "MouseHoverHideOtherAnchor", 0 };
    System::Config::Int moveStartEndWithRelatedObject { editGroup, "MoveStartEndWithRelatedObject", 1 };
    System::Config::Int addSectionSplitByCursorFrame { editGroup, "AddSectionSplitByCursorFrame", 0 };
    System::Config::Int fixedMovieTimeRange { editGroup, "FixedMovieTimeRange", 0 };
    System::Config::Int moveFrameSelectRangeMode { editGroup, "MoveFrameSelectRangeMode", 1 };
    System::Config::Int moveFrameFollowFocusObject { editGroup, "MoveFrameFollowFocusObject", 1 };
    System::Config::String customMoveFrameA { editGroup, "CustomMoveFrameA", L"5f" };
    System::Config::String customMoveFrameB { editGroup, "CustomMoveFrameB", L"1" };
    System::Config::String customMoveFrameC { editGroup, "CustomMoveFrameC", L"30" };
    System::Config::String customMoveFrameD { editGroup, "CustomMoveFrameD", L"60" };
    System::Config::String outputCompleteSoundFile { editGroup, "OutputCompleteSoundFile", L"" };
    System::Config::Int altLeftClickToRightClick { editGroup, "AltLeftClickToRightClick", 0 };
    System::Config::Int adjustSceneByDropFile { editGroup, "AdjustSceneByDropFile", 0 };
    System::Config::Int mediaMoveDelta { editGroup, "MediaMoveDelta", 1 };
    System::Config::Int mediaZoomDelta { editGroup, "MediaZoomDelta", 1 };
    System::Config::Int mediaRotateDelta { editGroup, "MediaRotateDelta", 1 };

    Project project;
    ObjectList objectClipboard;
    CommandHooks commandHooks;
    ProjectHistory projectHistory;
    BackupHistory backupHistory;
    // Follows the edits of this run within seconds; started by applicationBegin.
    RecoverCopy recoverCopy;

    // Posts message (translated) with note, which says why, in the form of the program's
    // exceptions, and logs it.
    void postFailure(const wchar_t* message, const char* place, const std::wstring& note);
    // "このファイルには対応していません" for a file given to the edit that no input reads,
    // with the file and why (commandHooks.whyNoInputForFile) as its note.
    void postUnsupportedFile(const char* place, const std::wstring& file);

private:
    void postError(const wchar_t* text);
    void setStatusText(const wchar_t* text);
    void notifyProjectListeners();
    void placeScene(Scene& scene, int32_t position);
    // Shows the scene dialog under title (translated); false when there is no dialog or the
    // user cancelled. named: whether the dialog asks for a scene name.
    bool askSceneSettings(const wchar_t* title, bool named, SceneSettings& values);
    // reason: set to why the write failed.
    bool writeProjectQuietly(const std::wstring& path, std::string* reason = nullptr);
    void notifyProjectSaving();
    // Temporary files that killed saves left in the folders this service writes to.
    void removeStaleTemporaryFilesAtStart();
    // Moves a file into the backup folder, named with prefix and the time it was written
    // (the present time when that name is taken); the new path, empty when it stayed.
    std::wstring keepInBackupFolder(const std::wstring& path, const wchar_t* prefix);
    // Moves a start-up file that could not be loaded into the backup folder, named with
    // title and the time it was written.
    void keepUnreadableFile(const std::wstring& path, const wchar_t* title);
    // Keeps the recover file the user chose not to restore as a backup of its time.
    void keepDeclinedRecovery(const std::wstring& path);
    void logCurrentScene(const char* function);
    // Fills a new scene under a free number through read (true: only partly read); a
    // read that throws removes the scene again and tells the user. nullptr on failure.
    std::shared_ptr<Scene> readNewScene(const char* function, const std::function<bool(Scene&)>& read);
    // Makes a newly added scene the current one and announces it through the section.
    void enterNewScene(UpdateSection& section, int32_t number, const char* function);

    Event::EventService* events_;
    Undo::UndoService* undo_;
    EditServiceUi* ui_ = nullptr;
    MouseInput* mouse_ = nullptr;
    SettingPaneRefresh* settingPanes_ = nullptr;
    SettingPaneRefresh* textPane_ = nullptr;
    SettingPaneRefresh* colorPane_ = nullptr;
    SettingPaneRefresh* timePane_ = nullptr;
    Folders folders_;
    std::unique_ptr<System::Config::Binding> binding_;
    std::shared_ptr<Scene> currentScene_;
    EditLock lock_;
    bool inRecoveryChild_ = false;
};

} // namespace Edit
