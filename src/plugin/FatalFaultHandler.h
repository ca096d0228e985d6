// The last word on a fatal fault (a memory fault, a stack overflow, an abort), on an
// exit() called inside a plug-in call, on a plug-in call that never returns and on a
// request to end that the blocked program cannot answer: names the guarded plug-in call
// that was running, saves the user's work in a copy of the process and lets the program
// end. None of these can be survived safely, so nothing resumes.
#pragma once

#include <pthread.h>

#include <atomic>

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
    // called there runs the recovery. module: the plug-in's file, when the call runs code
    // of a file the program loaded. Scopes nest.
    class Scope {
    public:
        Scope(const char* label, const char* place, const wchar_t* plugin, const wchar_t* module = nullptr);
        ~Scope();
        Scope(const Scope&) = delete;
        Scope& operator=(const Scope&) = delete;

        const char* label;
        const char* place;
        const wchar_t* plugin; // null: the report has no plug-in part
        const wchar_t* module; // null: not known

    private:
        friend class FatalFaultHandler;
        Scope* outer_;
        Scope* outermost_; // the listed call of this thread
        bool outerInHost_; // the thread was in host code called by a plug-in when this began
        bool watched_ = true; // outermost calls only: false while it waits on the user
        // Outermost calls only: the thread, when the call began, since when the thread
        // runs plug-in code without a break (0 while it runs host code the plug-in
        // called), and its place in the list of running calls.
        pthread_t thread_ {};
        long long startedMs_ = 0;
        std::atomic<long long> inPluginSinceMs_ { 0 };
        Scope* previous_ = nullptr;
        Scope* next_ = nullptr;
    };

    // Marks host code that plug-in code calls (a callback of the host the plug-in was
    // given) inside a guarded call: the time spent there is the host's, so the hang
    // watch does not count it. An export's writer calls back for every frame and may run
    // for hours, but never long in its own code. Outside a guarded call it does nothing.
    class HostCall {
    public:
        HostCall();
        ~HostCall();
        HostCall(const HostCall&) = delete;
        HostCall& operator=(const HostCall&) = delete;

    private:
        Scope* scope_;
        bool outerInHost_ = false;
    };

    // Marks the guarded calls the calling thread makes while it lives as waiting on the
    // user: a plug-in's own settings dialog stays open as long as the user likes, so the
    // hang watch leaves those calls alone (a fault in them is still reported).
    class UserWait {
    public:
        UserWait();
        ~UserWait();
        UserWait(const UserWait&) = delete;
        UserWait& operator=(const UserWait&) = delete;
    };

    // The innermost guarded call of the calling thread, or null.
    static const Scope* currentScope();

    // Ends the guarded call that has run plug-in code without a break for the longest,
    // when that is at least limitMs: its thread is sent SIGABRT, which stops it where it
    // hangs, and as for a fault there the report names the call, the work is saved and the
    // program ends. A thread that blocks signals takes none: called again a few seconds
    // later, the work is saved from the calling thread and the program ends from there
    // (never returns). Called over and over by a watch. Returns how long the call had
    // run when its thread was sent the signal now, else 0 (also before install()).
    static long long endCallHungFor(long long limitMs);

    // In the copy of the process that saves the work: the call that was ended because it
    // hung (its label, the plug-in's text and file, each null when not known); all null
    // for any other end, and outside the copy.
    struct EndedCall {
        const char* label = nullptr;
        const wchar_t* plugin = nullptr;
        const wchar_t* module = nullptr;
    };
    static EndedCall endedCall();

    // The program did not answer a request to end (signal, SIGTERM for one) for
    // milliseconds, most likely because its main thread is blocked: the work is saved in
    // a copy of the process as for a fault, and the process ends by that signal. Never
    // returns; before install() the process ends by the signal at once, nothing saved.
    [[noreturn]] static void endUnansweredRequest(int signal, long long milliseconds);

    // How long the oldest guarded call still running (on any thread) has been running,
    // in milliseconds; 0 when none runs. Plug-in code that never returns shows here.
    static long long oldestCallMilliseconds();
};

} // namespace Plugin
