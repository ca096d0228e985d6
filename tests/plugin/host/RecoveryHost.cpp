// A small edit program for the crash-recovery tests, run as a real child process:
//   recovery_host fault <plug-in> <movie> main|worker <app data> <backup> [wait limit ms] [hang]
//     holds a project with one object on layer 3, reads a frame of the movie through the
//     input plug-in on the main thread or on a worker, and so meets the plug-in's fault;
//     "hang" makes the recovery's save wait for ever.
//   recovery_host general-fault <plug-in> <app data> <backup> <hang limit ms>
//     holds a project with one object on layer 3, loads the general plug-in and chooses
//     its first edit-menu entry on the main thread, which faults or never returns.
//   recovery_host filter-fault <filter plug-in> <app data> <backup> <hang limit ms>
//     the same with a filter plug-in whose video call faults or never returns, run on a
//     render worker.
//   recovery_host save-loop <app data> <backup> <project>
//     adds an object and saves the project, again and again, until it is killed; the
//     scene is named after the number of objects it holds.
//   recovery_host edit-loop <app data> <backup> <journal> <seed>
//     edits as a person does (an object at a time, in bursts and pauses), keeping the
//     recover copy as the program does, until it is killed; each edit's number and moment
//     (steady clock, ms) go to the journal once it is made.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <random>
#include <string>
#include <thread>
#include <unistd.h>

#include "edit/EditService.h"
#include "edit/EditTestSupport.h"
#include "edit/UndoService.h"
#include "edit/UpdateSection.h"
#include "effect/context/VideoContext.h"
#include "foundation/EventService.h"
#include "foundation/Singleton.h"
#include "foundation/StringHelper.h"
#include "foundation/WorkerThread.h"
#include "plugin/CommonPluginService.h"
#include "plugin/ExternalInputPlugin.h"
#include "plugin/FatalFaultHandler.h"
#include "plugin/FilterPlugin.h"
#include "plugin/FilterPluginEffect.h"
#include "plugin/ProgramWatch.h"

namespace {

void addObject(Edit::EditService& service, int layer, int start)
{
    Edit::UpdateSection section(service);
    section.updateLayer = true;
    service.currentScene()->createObject(EditTest::inputName, layer, start, start + 9);
}

int fault(char** argv, int argc)
{
    const std::wstring pluginPath = System::toWide(argv[2]);
    const std::wstring movie = System::toWide(argv[3]);
    const bool onWorker = std::strcmp(argv[4], "worker") == 0;
    Event::EventService events;
    Undo::UndoService undo;
    Edit::EditService service(
        &events, &undo, nullptr, Edit::EditService::Folders { System::toWide(argv[5]), System::toWide(argv[6]) });
    addObject(service, 3, 0);
    if (argc > 8 && std::strcmp(argv[8], "hang") == 0) {
        const pid_t parent = ::getpid();
        events.projectSaving.add(&service, [parent] {
            if (::getpid() != parent)
                for (;;)
                    ::pause();
        });
    }
    Plugin::FatalFaultHandler::install();
    Plugin::FatalFaultHandler::setRecoveryCallback(&Edit::EditService::recoverFromFatalFault);
    if (argc > 7)
        Plugin::FatalFaultHandler::setRecoveryWaitLimit(std::atoi(argv[7]));
    // The program always has workers running, so the allocator works with its locks.
    Worker::WorkerThread worker("recovery host");
    Plugin::ExternalInputPlugin plugin(pluginPath);
    const auto file = plugin.open(movie, 0);
    if (!file) {
        std::fputs("the movie did not open\n", stderr);
        return 2;
    }
    if (onWorker) {
        worker.post(0, [&] { file->readVideo(0); });
        worker.flush();
    } else {
        file->readVideo(0);
    }
    std::fputs("survived\n", stderr);
    return 0;
}

int generalFault(char** argv)
{
    auto& events = System::Singleton<Event::EventService>::createInstance();
    Undo::UndoService undo;
    auto& service = System::Singleton<Edit::EditService>::createInstance(
        &events, &undo, nullptr, Edit::EditService::Folders { System::toWide(argv[3]), System::toWide(argv[4]) });
    addObject(service, 3, 0);
    Plugin::FatalFaultHandler::install();
    Plugin::FatalFaultHandler::setRecoveryCallback(&Edit::EditService::recoverFromFatalFault);
    Worker::WorkerThread worker("recovery host");
    const Plugin::ProgramWatch watch(std::chrono::milliseconds(std::atoll(argv[5])));
    Plugin::CommonPluginService::Services services;
    services.events = &events;
    Plugin::CommonPluginService plugins(services);
    if (!plugins.registerPlugin(System::toWide(argv[2])))
        return 2;
    plugins.closeRegistration();
    plugins.editMenuCallback(0);
    std::fputs("survived\n", stderr);
    return 0;
}

int filterFault(char** argv)
{
    Event::EventService events;
    Undo::UndoService undo;
    Edit::EditService service(
        &events, &undo, nullptr, Edit::EditService::Folders { System::toWide(argv[3]), System::toWide(argv[4]) });
    addObject(service, 3, 0);
    Plugin::FatalFaultHandler::install();
    Plugin::FatalFaultHandler::setRecoveryCallback(&Edit::EditService::recoverFromFatalFault);
    const Plugin::ProgramWatch watch(std::chrono::milliseconds(std::atoll(argv[5])));
    Worker::WorkerThread worker("RenderObjectWorkerVideo");
    auto plugin = std::make_shared<Plugin::FilterPlugin>(System::toWide(argv[2]));
    Plugin::FilterPluginEffect effect(plugin);
    Effect::ObjectFrames frames;
    frames.end = 9;
    Effect::VideoContext context;
    context.object = &frames;
    worker.post(0, [&] { effect.filterVideo(context, nullptr); });
    worker.flush();
    std::fputs("survived\n", stderr);
    return 0;
}

int saveLoop(char** argv)
{
    Undo::UndoService undo;
    Edit::EditService service(
        nullptr, &undo, nullptr, Edit::EditService::Folders { System::toWide(argv[2]), System::toWide(argv[3]) });
    const std::wstring project = System::toWide(argv[4]);
    for (int i = 0;; ++i) {
        addObject(service, i % 100, (i / 100) * 20);
        // Written before the objects: a file cut short has fewer objects than its name says.
        service.currentScene()->name = std::to_wstring(i + 1);
        if (!service.saveProject(project, false))
            return 1;
    }
}

int editLoop(char** argv)
{
    using Clock = Edit::RecoverCopy::Clock;
    Undo::UndoService undo;
    Edit::EditService service(
        nullptr, &undo, nullptr, Edit::EditService::Folders { System::toWide(argv[2]), System::toWide(argv[3]) });
    const int journal = ::open(argv[4], O_WRONLY | O_CREAT | O_TRUNC | O_APPEND, 0644);
    if (journal < 0)
        return 2;
    std::mt19937 random(static_cast<unsigned>(std::atoi(argv[5])));
    // Pauses between edits: mostly short, now and then long enough for a quiet copy.
    std::uniform_int_distribution<int> pause(0, 99);
    auto nextEdit = Clock::now();
    auto nextTick = nextEdit;
    for (int edits = 0;;) {
        const auto now = Clock::now();
        if (now >= nextEdit) {
            {
                Edit::UpdateSection section(service);
                section.updateLayer = true;
                section.beginUndoStep();
                auto object = service.currentScene()->createObject(
                    EditTest::inputName, edits % 100, (edits / 100) * 20, (edits / 100) * 20 + 9);
                section.undoService().addObjectUndoCreate(object);
            }
            if (!undo.modified)
                return 3; // the edit did not count as a change: nothing would be copied
            ++edits;
            const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now().time_since_epoch());
            const std::string line = std::to_string(edits) + " " + std::to_string(ms.count()) + "\n";
            if (::write(journal, line.data(), line.size()) != static_cast<ssize_t>(line.size()))
                return 2;
            const int p = pause(random);
            nextEdit = Clock::now() + std::chrono::milliseconds(p < 80 ? 50 + p * 5 : 2000 + p * 20);
        }
        // The program's timer looks at the project every tick.
        if (Clock::now() >= nextTick) {
            service.recoverCopy.tick(Clock::now());
            nextTick += std::chrono::milliseconds(Edit::RecoverCopy::tickMilliseconds);
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
}

} // namespace

int main(int argc, char** argv)
{
    EditTest::installOperations();
    if (argc >= 7 && std::strcmp(argv[1], "fault") == 0)
        return fault(argv, argc);
    if (argc == 6 && std::strcmp(argv[1], "general-fault") == 0)
        return generalFault(argv);
    if (argc == 6 && std::strcmp(argv[1], "filter-fault") == 0)
        return filterFault(argv);
    if (argc == 5 && std::strcmp(argv[1], "save-loop") == 0)
        return saveLoop(argv);
    if (argc == 6 && std::strcmp(argv[1], "edit-loop") == 0)
        return editLoop(argv);
    std::fputs("usage: recovery_host fault|filter-fault|save-loop|edit-loop ...\n", stderr);
    return 2;
}
