// The last word on a fatal fault (a memory fault, an illegal instruction): names the
// guarded plug-in call and the module that faulted, runs the recovery callback once
// and lets the program end. A fault cannot be survived safely, so nothing resumes.
#pragma once

#include <functional>

namespace Plugin {

class FatalFaultHandler {
public:
    // Installs the handler on an alternate stack for the fatal signals (once per process;
    // later calls do nothing).
    static void install();

    // What runs once, after the fault is reported and before the program ends (the edit
    // service saves the project there). Empty: nothing runs.
    static void setRecoveryCallback(std::function<void()> callback);

    // Marks the calling thread as inside a guarded call into plug-in code, so a fault
    // there is reported with the call's label, place and plug-in text. Scopes nest.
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
    };

    // The innermost guarded call of the calling thread, or null.
    static const Scope* currentScope();
};

} // namespace Plugin
