// Fatal-signal handler: reports the faulting module and guarded call, then recovery.
#include "plugin/FatalFaultHandler.h"

#include <signal.h>
#include <ucontext.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <mutex>

#include "foundation/Exception.h"
#include "foundation/Log.h"

namespace Plugin {
namespace {

thread_local FatalFaultHandler::Scope* innermost = nullptr;

std::function<void()>& recoveryCallback()
{
    static std::function<void()> callback;
    return callback;
}

std::atomic_flag recoveryRan = ATOMIC_FLAG_INIT;
std::once_flag installed;

constexpr int fatalSignals[] = { SIGSEGV, SIGBUS, SIGFPE, SIGILL };

// The instruction that faulted: the fault's data address is of no help in naming a module.
void* faultingInstruction(const siginfo_t* info, void* context)
{
    const auto* uc = static_cast<const ucontext_t*>(context);
#if defined(__x86_64__)
    if (uc)
        return reinterpret_cast<void*>(uc->uc_mcontext.gregs[REG_RIP]);
#elif defined(__aarch64__)
    if (uc)
        return reinterpret_cast<void*>(uc->uc_mcontext.pc);
#endif
    return info ? info->si_addr : nullptr;
}

void writeError(const char* text)
{
    // stderr is the one channel sure to be there while the program is going down.
    const char* prefix = "fatal fault: ";
    [[maybe_unused]] ssize_t n = ::write(STDERR_FILENO, prefix, std::strlen(prefix));
    n = ::write(STDERR_FILENO, text, std::strlen(text));
    n = ::write(STDERR_FILENO, "\n", 1);
}

void onFatalSignal(int signal, siginfo_t* info, void* context)
{
    System::StructuredExceptionInfo fault;
    System::Exception::captureStructured(faultingInstruction(info, context), uint32_t(signal), fault);
    // A first word straight to stderr: the log below may need a lock the faulting code held.
    const FatalFaultHandler::Scope* current = innermost;
    writeError(current ? current->label : "fatal signal");
    writeError(fault.module);
    if (const FatalFaultHandler::Scope* scope = current) {
        const System::Exception report = scope->plugin
            ? System::Exception::fromStructured(scope->label, scope->place, fault, scope->plugin)
            : System::Exception::fromStructured(scope->label, scope->place, fault);
        writeError(report.what());
    } else {
        const System::Exception report
            = System::Exception::fromStructured("fatal signal", "Plugin::FatalFaultHandler::onFatalSignal", fault);
        writeError(report.what());
    }
    if (!recoveryRan.test_and_set() && recoveryCallback()) {
        try {
            recoveryCallback()();
        } catch (...) {
            writeError("recovery failed");
        }
    }
    // Back to the default action: the pending or repeated signal ends the program.
    ::signal(signal, SIG_DFL);
    ::raise(signal);
}

} // namespace

void FatalFaultHandler::install()
{
    std::call_once(installed, [] {
        // The stack of the installing thread (the main thread): a fault there may be a
        // stack overflow, which only a stack of its own can report. Other threads run the
        // handler on their own stacks.
        alignas(16) static char alternateStack[64 * 1024];
        stack_t stack {};
        stack.ss_sp = alternateStack;
        stack.ss_size = sizeof(alternateStack);
        ::sigaltstack(&stack, nullptr);

        struct sigaction action { };
        action.sa_sigaction = onFatalSignal;
        action.sa_flags = SA_SIGINFO | SA_ONSTACK;
        sigemptyset(&action.sa_mask);
        for (int signal : fatalSignals)
            ::sigaction(signal, &action, nullptr);
    });
}

void FatalFaultHandler::setRecoveryCallback(std::function<void()> callback)
{
    recoveryCallback() = std::move(callback);
}

const FatalFaultHandler::Scope* FatalFaultHandler::currentScope() { return innermost; }

FatalFaultHandler::Scope::Scope(const char* label_, const char* place_, const wchar_t* plugin_)
    : label(label_)
    , place(place_)
    , plugin(plugin_)
    , outer_(innermost)
{
    innermost = this;
}

FatalFaultHandler::Scope::~Scope() { innermost = outer_; }

} // namespace Plugin
