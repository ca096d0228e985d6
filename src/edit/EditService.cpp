// Edit::EditService: construction, the section host and the notices shared by its jobs;
// the jobs themselves live in EditService<Job>.cpp beside this file.
#include "edit/EditService.h"
#include "edit/EditServiceDetail.h"
#include "edit/ProjectSceneLookup.h"

#include <exception>
#include <unistd.h>

#include "edit/ProjectFile.h"
#include "edit/Scene.h"
#include "edit/UndoService.h"
#include "edit/UpdateSection.h"
#include "foundation/EventService.h"
#include "foundation/Exception.h"
#include "foundation/Log.h"
#include "foundation/StringHelper.h"

namespace Edit {

using namespace ServiceDetail;

// Static and atomic, so it can be set with no service at hand; the callbacks handed to the recover
// copy and the backup history read it without capturing one.
std::atomic<uint8_t> EditService::exceptionFlag { 0 };
std::atomic<uint8_t> EditService::restartFlag { 0 };

EditService::EditService(Event::EventService* events, Undo::UndoService* undo, System::IniFile* store)
    : EditService(events, undo, store, Folders {})
{
}

// Members are built in the order the header declares them: both histories and recoverCopy come
// before folders_, so they read the parameter, and the move into folders_ takes it only
// afterwards. undo_ is also set after recoverCopy, so these callbacks may run only once
// construction is over.
EditService::EditService(Event::EventService* events, Undo::UndoService* undo, System::IniFile* store, Folders folders)
    : projectHistory(folders.appData + L"/history.ini")
    , backupHistory(folders.backup)
    , recoverCopy(recoverCopyPath(folders.appData, ::getpid()),
          RecoverCopy::Source {
              [] { return UpdateSection::editCounter(); },
              [this] { return undo_ && undo_->modified != 0; },
              [] { return exceptionFlag.load() != 0; },
              [this] {
                  notifyProjectSaving();
                  return ProjectFile::projectText(project);
              },
              [this](const std::string& reason) {
                  postFailure(L"復元用コピーの保存に失敗しました", "Edit::RecoverCopy::write",
                      L"Recover copy to " + recoverCopy.path() + L"\n" + System::toWide(reason));
              },
          })
    , events_(events)
    , undo_(undo)
    , folders_(std::move(folders))
{
    // binding_ is declared after editGroup and so is destroyed before the settings it is bound to.
    if (store)
        binding_ = std::make_unique<System::Config::Binding>(editGroup, *store);

    projectHistory.load();
    backupHistory.load();
    backupHistory.writer = [this](const std::wstring& path) { return saveProject(path, true); };
    backupHistory.exceptionFlag = [] { return exceptionFlag.load() != 0; };
    backupHistory.editCounter = [] { return UpdateSection::editCounter(); };

    if (events_) {
        // Registered under this, the key by which the destructor's removeInstance drops both
        // handlers.
        events_->applicationBegin.add(this, [this] { applicationBegin(); });
        events_->applicationEnd.add(this, [this] { applicationEnd(); });
    }
    {
        // setCurrentScene needs an open section. The braces close it before the service is
        // published below.
        UpdateSection section(*this);
        setCurrentScene(0);
    }
    // Items that name a scene (the mask source) find the scenes of the project being edited.
    Effect::SceneLookup::set(ProjectSceneLookup::of(project));
    // Comes last, so whoever finds the service here, such as recoverFromFatalFault, gets a fully
    // built one.
    liveService.store(this);
}

EditService::~EditService()
{
    EditService* self = this;
    // Clears the pointer only if it still names this service: if B was built after A, destroying A
    // leaves B live. The exchange overwrites its first argument on a mismatch, hence the local
    // copy.
    liveService.compare_exchange_strong(self, nullptr);
    Effect::SceneLookup::set({});
    if (events_)
        events_->removeInstance(this);
    currentScene_.reset();
    projectHistory.save();
    // The backup callbacks capture this, so the timer has to stop before the members are
    // destroyed.
    backupHistory.stopAutoBackupTimer();
}

void EditService::stopPlayback()
{
    // Calling an empty std::function would throw, so a missing stopper is skipped.
    if (playbackStopper)
        playbackStopper();
}

void EditService::postError(const wchar_t* text)
{
    System::Log::error("Edit::EditService", L"%ls", text);
    if (ui_ && !inRecoveryChild_)
        ui_->postError(translated(text));
}

// The exception is built but not thrown. The note is passed as an argument of "%ls", so a percent
// sign in a path is not read as a format.
void EditService::postFailure(const wchar_t* message, const char* place, const std::wstring& note)
{
    // Built for its log line and its text: the message, why, and where.
    const System::Exception failure(
        place, System::toNarrow(std::wstring_view(translated(message))).c_str(), L"%ls", note.c_str());
    if (ui_ && !inRecoveryChild_)
        ui_->postError(System::toWide(std::string_view(failure.what())));
}

void EditService::postUnsupportedFile(const char* place, const std::wstring& file)
{
    // Said with the reason, or the file would seem to have been ignored.
    const auto& why = commandHooks.whyNoInputForFile;
    // Without the hook the note is the file alone; with it, the reason follows on a second line.
    postFailure(L"このファイルには対応していません", place, why ? file + L"\n" + why(file) : file);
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
    // A std::exception from a listener ends here as a warning and the caller carries on; anything
    // else thrown still passes through.
    try {
        events_->projectLoaded.notify();
    } catch (const std::exception& e) {
        System::Log::warn("Edit::EditService", "project listener failed : %s", e.what());
    }
}

void EditService::logCurrentScene(const char* function)
{
    // Dereferences currentScene_ unchecked, so call it only once a scene is set.
    System::Log::info(function, L"set current scnene [%ls](%d)", currentScene_->name.c_str(), currentScene_->id);
}

bool EditService::askSceneSettings(const wchar_t* title, bool named, SceneSettings& values)
{
    if (!ui_)
        return false;
    // Set before the dialog opens, since values carries the initial settings in as well as the
    // answers out.
    values.hasName = named;
    return ui_->editScene(translated(title), values);
}

} // namespace Edit
