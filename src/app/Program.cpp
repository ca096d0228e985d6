#include "app/Program.h"

#include <chrono>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <optional>
#include <spawn.h>
#include <unistd.h>

#include "app/EditSteps.h"
#include "app/EffectSteps.h"
#include "app/FoundationSteps.h"
#include "app/MediaSteps.h"
#include "app/MenuSteps.h"
#include "app/MessageDialogs.h"
#include "app/PaneSteps.h"
#include "app/PluginSteps.h"
#include "app/ProgramState.h"
#include "app/SessionMarker.h"
#include "app/WindowSteps.h"
#include "edit/EditService.h"
#include "foundation/EventService.h"
#include "foundation/Log.h"
#include "foundation/SlowWait.h"
#include "foundation/StringHelper.h"
#include "media/Direct3DService.h"
#include "platform/gui/MainLoop.h"
#include "plugin/ProgramWatch.h"
#include "render/CacheService.h"
#include "render/MoviePlayerService.h"
#include "render/RenderAudioWorker.h"
#include "render/RenderVideoWorker.h"
#include "window/WindowService.h"

extern char** environ;

namespace App {
namespace {

// The steps in start-up order; each file adds its run of steps.
void addSteps(LifeCycle& steps, ProgramState& s)
{
    addFoundationSteps(steps, s);
    addMediaSteps(steps, s);
    addWindowSteps(steps, s);
    addPluginSteps(steps, s);
    addEffectSteps(steps, s);
    addEditSteps(steps, s);
    addPaneSteps(steps, s);
    addMenuSteps(steps, s);
}

// The box of a failure during start-up or teardown: owned by the main window while it
// exists, task-modal otherwise.
void showFailure(const std::exception& e)
{
    const std::wstring text = System::toWide(std::string(e.what()));
    System::Log::error("Dialog::showException", L"show exception dialog.\n%ls", text.c_str());
    std::fprintf(stderr, "%s\n", e.what());
    Dialog::showErrorMessage(text, Dialog::exceptionCaption());
}

void runMainLoop(ProgramState& s)
{
    answerRequestsToEnd(s);
    try {
        if (s.options.onLoopStart)
            Platform::Gui::MainLoop::post(s.options.onLoopStart);
        (*s.windows)->processMessage();
    } catch (const std::exception& e) {
        // Marks the shut-down as one after an exception: no automatic backup is written
        // from here on, and the work stays for the next start to offer.
        Edit::EditService::exceptionFlag.store(1);
        Edit::EditService& edit = **s.edit;
        edit.backupHistory.stopAutoBackupTimer();
        Dialog::showException(e);
        edit.applicationRecovery();
    }
}

// Runs one part of the end and logs what it waited for when that took long: the window is
// gone by now, and a process that stays on must say why.
void timed(const char* what, const std::function<void()>& part)
{
    const auto begun = std::chrono::steady_clock::now();
    part();
    const long long took = System::millisecondsSince(begun);
    if (took >= System::slowWaitMs)
        System::Log::info("main", "shut-down: %s took %lld ms", what, took);
}

void shutDown(ProgramState& s)
{
    timed("the waveform cache's worker", [] {
        if (auto* caches = System::Singleton<Cache::CacheService>::findInstance())
            caches->waveformCache.stop();
    });
    timed("the application-end listeners", [&s] { (*s.events)->applicationEnd.notify(); });
    timed("the player", [&s] { s.player->stop(false); });
    timed("the video render workers", [&s] {
        s.videoWorker->walkingThread().stop();
        s.videoWorker->objectWorker().stop();
    });
    timed("the audio render workers", [&s] {
        s.audioWorker->walkingThread().stop();
        s.audioWorker->objectWorker().stop();
    });
}

void relaunch(const std::string& programPath)
{
    if (programPath.empty())
        return;
    std::string path = programPath;
    std::string flag = "-restart";
    char* arguments[] = { path.data(), flag.data(), nullptr };
    pid_t child = 0;
    posix_spawn(&child, path.c_str(), nullptr, nullptr, arguments, environ);
}

} // namespace

std::vector<std::string> Program::stepNames()
{
    ProgramState state;
    LifeCycle steps;
    addSteps(steps, state);
    return steps.names();
}

int Program::run(int& argc, char** argv, Options options)
{
    ProgramState state;
    state.options = std::move(options);
    state.argc = &argc;
    state.argv = argv;
    LifeCycle steps;
    addSteps(steps, state);
    steps.setStepWatch(state.options.stepWatch);
    steps.setReleaseWatch(state.options.releaseWatch);
    // Shown while the services made so far, the desktop application among them, exist.
    steps.setFailureWatch(showFailure);
    try {
        steps.start();
    } catch (const std::exception&) {
        return EXIT_FAILURE;
    }
    if (state.options.runLoop)
        runMainLoop(state);
    // The loop has ended, so every request to end has been taken up; what may block the
    // shut-down that follows is watched below.
    if (state.watch)
        state.watch->stopWatchingRequests();
    // The user has answered the save question: from here on, a worker stuck in a
    // plug-in's code must not keep the process alive. Ending that way, the run still
    // counts as ended (the next start offers no recovery).
    std::optional<SessionMarker> marker;
    if (state.session)
        marker = *state.session;
    std::string keptWork;
    if (state.edit)
        keptWork = System::toNarrow((*state.edit)->keptWorkPlace());
    if (state.watch)
        state.watch->watchTheEnd(
            Plugin::ProgramWatch::defaultEndLimit,
            [marker]() mutable {
                if (marker)
                    marker->end();
            },
            keptWork);
    // The window is gone: what the GPU driver holds is left to the process's end rather
    // than freed piece by piece through the shut-down and every release that follows.
    if (state.options.endsProcess)
        Media::Direct3DService::beginProcessEnd();
    try {
        shutDown(state);
    } catch (const std::exception& e) {
        System::Log::error("main", "shut-down: %s", e.what());
    }
    try {
        steps.release();
    } catch (const std::exception& e) {
        showFailure(e);
    }
    std::fprintf(stderr, "vetrel2 stopped\n");
    if (state.restart || Edit::EditService::restartFlag.load() != 0)
        relaunch(state.options.programPath);
    return 0;
}

} // namespace App
