// The program's life: every service started in one fixed order, the main window with
// its menus, the application-begin callbacks (which open the start-up, recovery, restart
// or resume project), the main loop, and the release of everything in reverse order.
// An exception that leaves the main loop shows its box, saves an exception backup and
// then shuts down in the same order; a failure during start-up releases what exists.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "app/LifeCycle.h"

namespace App {

class Program {
public:
    struct Options {
        // The arguments after the program's own path.
        std::vector<std::wstring> arguments;
        // The program's own path, for a restart.
        std::string programPath;
        // Runs before each start-up step (a test makes a step fail here).
        LifeCycle::StepWatch stepWatch;
        // Runs before each step is released.
        LifeCycle::StepWatch releaseWatch;
        // Runs inside the main loop once it has started, as a menu command would.
        std::function<void()> onLoopStart;
        // False: start-up and release only, without entering the main loop.
        bool runLoop = true;
        // The process ends with this run (the program's own entry): what the GPU driver
        // holds is then left to that end instead of being freed piece by piece while the
        // run ends. A run inside a longer process frees it as usual.
        bool endsProcess = false;
    };

    // Returns the process's exit code: 0, also after a failure that was shown.
    static int run(int& argc, char** argv, Options options);

    // The names of the start-up steps, in order.
    static std::vector<std::string> stepNames();
};

} // namespace App
