// Program entry: starts the services in order, runs, and releases them in reverse.
#include <clocale>
#include <cstdio>
#include <exception>

#include "foundation/Log.h"
#include "foundation/Logger.h"
#include "foundation/Process.h"
#include "foundation/SettingService.h"
#include "foundation/Singleton.h"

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
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
    return 0;
}
