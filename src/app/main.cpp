// Program entry: starts the services in order, opens the main window, runs the loop
// until it closes, and releases everything in reverse.
#include <clocale>
#include <cstdio>
#include <exception>

#include "foundation/FileName.h"
#include "foundation/Log.h"
#include "foundation/Logger.h"
#include "foundation/Process.h"
#include "foundation/SettingService.h"
#include "foundation/Singleton.h"
#include "platform/gui/Application.h"
#include "platform/gui/Surface.h"
#include "window/ShortcutTable.h"
#include "window/WindowFooter.h"
#include "window/WindowMouseService.h"
#include "window/WindowService.h"

int main(int argc, char** argv)
{
    std::setlocale(LC_ALL, "");
    // Numbers in files are always written and read in the C locale.
    std::setlocale(LC_NUMERIC, "C");
    try {
        // Each hold releases its service at the end of the scope, in the reverse order of
        // creation; the settings service goes last and saves the main ini.
        System::Singleton<Setting::SettingService>::Hold settings;
        System::Process::SetThreadPriority("MainThreadPriority");
        System::Singleton<System::Logger>::Hold logger;
        System::Log::info("main", "vetrel2 started");
        Platform::Gui::Application application(argc, argv);

        Window::WindowMouseService::Settings input;
        input.dragWidth = settings->system.dragWidth;
        input.dragHeight = settings->system.dragHeight;
        input.doubleClickTime = static_cast<uint64_t>(settings->system.doubleClickTime);
        Window::WindowMouseService::instance().setSettings(input);

        Window::ShortcutTable::Hooks shortcutHooks;
        shortcutHooks.heldModifiers = &Platform::Gui::Surface::heldModifiers;
        Window::ShortcutTable shortcuts(System::FileName::expanded(L"%AppData%/keyboard.ini"),
            settings->system.systemConf.getSection("KeyCode"), shortcutHooks);

        Window::WindowService::Hooks windowHooks;
        windowHooks.shortcutKey = [&shortcuts](int key) { return shortcuts.runKey(key); };
        Window::WindowService windowService(Setting::SettingService::getMainStore(), settings->styleConf, windowHooks);
        windowService.footer().setStatus(L"Initializing...");
        application.onTerminateRequest([&windowService] { windowService.mainWindow().close(); });
        windowService.updateLayout();
        windowService.footer().setStatus(L"");
        System::Log::info("main", "main window opened");
        try {
            windowService.processMessage();
        } catch (const std::exception& e) {
            System::Log::error("main", "the main loop ended with an exception: %s", e.what());
            std::fprintf(stderr, "%s\n", e.what());
        }
        System::Log::info("main", "vetrel2 stopped");
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
    return 0;
}
