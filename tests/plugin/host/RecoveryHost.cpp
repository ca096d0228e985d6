// A small edit program for the crash-recovery tests, run as a real child process:
//   recovery_host fault <plug-in> <movie> main|worker <app data> <backup> [wait limit ms] [hang]
//     holds a project with one object on layer 3, reads a frame of the movie through the
//     input plug-in on the main thread or on a worker, and so meets the plug-in's fault;
//     "hang" makes the recovery's save wait for ever.
//   recovery_host save-loop <app data> <backup> <project>
//     adds an object and saves the project, again and again, until it is killed; the
//     scene is named after the number of objects it holds.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <unistd.h>

#include "edit/EditService.h"
#include "edit/EditTestSupport.h"
#include "edit/UpdateSection.h"
#include "foundation/EventService.h"
#include "foundation/StringHelper.h"
#include "foundation/WorkerThread.h"
#include "plugin/ExternalInputPlugin.h"
#include "plugin/FatalFaultHandler.h"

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

} // namespace

int main(int argc, char** argv)
{
    EditTest::installOperations();
    if (argc >= 7 && std::strcmp(argv[1], "fault") == 0)
        return fault(argv, argc);
    if (argc == 5 && std::strcmp(argv[1], "save-loop") == 0)
        return saveLoop(argv);
    std::fputs("usage: recovery_host fault|save-loop ...\n", stderr);
    return 2;
}
