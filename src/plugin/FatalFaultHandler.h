// The last word on a fatal fault (a memory fault, a stack overflow, an abort) or on an
// exit() called inside a plug-in call: names the guarded plug-in call that was running,
// saves the user's work in a copy of the process and lets the program end. A fault cannot
// be survived safely, so nothing resumes.
#pragma once

#include <pthread.h>

namespace Plugin {

class FatalFaultHandler {
public:
    // What saves the work. It runs in a copy of the process with one thread, its own
    // stack and a fresh heap: locks that other threads (or the faulting code) held stay
    // held there, so it must take none of them.
    using RecoveryCallback = void (*)();

    // Installs the handler for the fatal signals and gives the calling thread (the main
    // thread) an alternate stack for the rest of the process (once per process; later
    // calls do nothing). Every thread started afterwards, by the program or by a plug-in,
    // gets its own stack as it starts (ThreadSignalStacks).
    static void install();

    // What runs once in the copy, before the program ends. Null: nothing runs.
    static void setRecoveryCallback(RecoveryCallback callback);

    // How long the faulting process waits for its copy before ending it (20 s unless set).
    static void setRecoveryWaitLimit(int milliseconds);

    // Marks the calling thread as inside a guarded call into plug-in code, so a fault
    // there is reported with the call's label, place and plug-in text, and an exit()
    // called there runs the recovery. Scopes nest.
    class Scope {
    public:
        Scope(const char* label, const char* place, const wchar_t* plugin);
        ~Scope();
        Scope(const Scope&) = delete;
        Scope& operator=(const Scope&) = delete;

        const char* label;
        const char* place;
        const wchar_t* plugin; // null: the report has no plug-in part

    private:
        friend class FatalFaultHandler;
        Scope* outer_;
        // Outermost calls only: when it began, and its place in the list of running calls.
        long long startedMs_ = 0;
        Scope* previous_ = nullptr;
        Scope* next_ = nullptr;
    };

    // The innermost guarded call of the calling thread, or null.
    static const Scope* currentScope();

    // Ends a guarded call on thread that has not returned for milliseconds: the thread is
    // stopped where it hangs, and as for a fault there the report names the call, the
    // work is saved and the program ends. Does nothing before install().
    static void endHungCall(pthread_t thread, long long milliseconds);

    // How long the oldest guarded call still running (on any thread) has been running,
    // in milliseconds; 0 when none runs. Plug-in code that never returns shows here.
    static long long oldestCallMilliseconds();
};

} // namespace Plugin
