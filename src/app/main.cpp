// The program: its arguments handed to the application shell, which runs everything.
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "app/Program.h"
#include "foundation/StringHelper.h"
#include "platform/os/EndProcess.h"

// A sanitizer checks the process (its leaks among them) in the exit handlers.
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define VETREL2_EXIT_HANDLERS_CHECKED 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
#define VETREL2_EXIT_HANDLERS_CHECKED 1
#endif
#endif

int main(int argc, char** argv)
{
    std::setlocale(LC_ALL, "");
    // Numbers in files are always written and read in the C locale.
    std::setlocale(LC_NUMERIC, "C");
    App::Program::Options options;
    options.programPath = argc > 0 ? argv[0] : "";
    options.endsProcess = true;
    for (int i = 1; i < argc; ++i)
        options.arguments.push_back(System::toWide(std::string(argv[i])));
    const int status = App::Program::run(argc, argv, std::move(options));
    // Every service is released by now: the settings and the work are on the disk, the log
    // is closed, every thread of the program's own has ended. What the libraries' exit
    // handlers would still do is free their own tables one by one (the GPU driver its
    // compiled code, the toolkit and the font library theirs): up to half a second after a
    // playback, for memory the end of the process frees at once. That freeing is left to
    // a task of its own, which nobody waits for (see endProcess).
    std::fflush(nullptr);
#ifndef VETREL2_EXIT_HANDLERS_CHECKED
    Platform::Os::endProcess(status);
#endif
    return status;
}
