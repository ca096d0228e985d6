// The first steps: the desktop application and its metrics, settings, logging, the fault
// handler, translation and the module service; everything after reads settings and logs, so
// these go first.
#include "app/FoundationSteps.h"

#include "app/EndedPluginCall.h"
#include "app/LateModuleDialogs.h"
#include "app/LifeCycle.h"
#include "app/ProgramState.h"
#include "edit/EditService.h"
#include "foundation/FileName.h"
#include "foundation/Log.h"
#include "foundation/Logger.h"
#include "foundation/Process.h"
#include "foundation/SettingService.h"
#include "foundation/Singleton.h"
#include "foundation/StringHelper.h"
#include "foundation/TranslateService.h"
#include "platform/gui/Application.h"
#include "platform/gui/DesktopMetrics.h"
#include "platform/gui/MainLoop.h"
#include "platform/os/SystemMetrics.h"
#include "plugin/FatalFaultHandler.h"
#include "plugin/ModuleService.h"
#include "plugin/PackageLeftovers.h"
#include "plugin/ProgramWatch.h"

namespace App {

void addFoundationSteps(LifeCycle& steps, ProgramState& s)
{
    steps.add(
        "desktop application", [&s] { s.application = std::make_unique<Platform::Gui::Application>(*s.argc, s.argv); },
        [&s] { s.application.reset(); });
    // Before the settings, which copy them, and before any control reads them: the key
    // repeat, caret, drag threshold, double click, screen size and DPI of the user's desktop.
    steps.add(
        "desktop metrics",
        [&s] {
            s.metricsBefore = Platform::Os::SystemMetrics::install(
                std::make_shared<Platform::Gui::DesktopMetrics>(Platform::Gui::DesktopMetrics::read()));
        },
        [&s] { Platform::Os::SystemMetrics::install(std::move(s.metricsBefore)); });
    steps.add(
        "settings", [&s] { s.settings = std::make_unique<System::Singleton<Setting::SettingService>::Hold>(); },
        [&s] { s.settings.reset(); });
    steps.add("thread priority", [] { System::Process::SetThreadPriority("MainThreadPriority"); });
    steps.add(
        "logger",
        [&s] {
            s.logger = std::make_unique<System::Singleton<System::Logger>::Hold>();
            System::Log::info("main", "vetrel2 started");
            const Setting::SettingService& settings = settingsOf(s);
            for (const auto* conf : { &settings.system.systemConf, &settings.styleConf, &settings.effectConf })
                for (const std::string& text : conf->unreadable)
                    System::Log::warn("Setting::SettingService::ConfStore", "%s", text.c_str());
        },
        [&s] { s.logger.reset(); });
    steps.add("fatal fault handler", [] {
        Plugin::FatalFaultHandler::install();
        EndedPluginCall::setNoteFile(System::FileName::expanded(L"%AppData%/ended-call.txt"));
        Plugin::FatalFaultHandler::setRecoveryCallback(&EndedPluginCall::recoverAndNote);
    });
    // Hung plug-in calls are watched from here on; requests to end that a blocked main
    // thread cannot take up until the main loop ends, and the end after it (the program's
    // entry tells the watch when).
    steps.add(
        "program watch",
        [&s] {
            s.watch = std::make_unique<Plugin::ProgramWatch>(Plugin::ProgramWatch::defaultHangLimit);
            s.watch->watchRequests(Plugin::ProgramWatch::defaultGrace);
        },
        [&s] { s.watch.reset(); });
    steps.add(
        "translation",
        [&s] {
            s.translate = std::make_unique<System::Singleton<Translate::TranslateService>::Hold>();
            (*s.translate)->load();
        },
        [&s] { s.translate.reset(); });
    steps.add(
        "module service",
        [&s] {
            Plugin::ModuleService::Hooks hooks;
            hooks.dialogs = s.moduleDialogs;
            hooks.quitForInstall = [&s] {
                if (auto* edit = System::Singleton<Edit::EditService>::findInstance())
                    edit->saveProject(edit->restartFile(), true);
                Edit::EditService::restartFlag.store(1);
                s.restart = true;
                Platform::Gui::MainLoop::quit();
            };
            s.modules = std::make_unique<System::Singleton<Plugin::ModuleService>::Hold>(std::move(hooks));
            // What an installation killed half-way left: its copy of the package and its
            // staging folders.
            std::wstring plugins = L"%Plugin%";
            std::wstring scripts = L"%Script%";
            System::FileName::expandVariable(plugins);
            System::FileName::expandVariable(scripts);
            Plugin::PackageLeftovers::removeStale(
                Plugin::PackageLeftovers::temporaryFolder(), { System::toNarrow(plugins), System::toNarrow(scripts) });
        },
        [&s] { s.modules.reset(); });
}

} // namespace App
