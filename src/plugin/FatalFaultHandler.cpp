// Fatal-fault handler. The faulting process does only what is safe inside a signal
// handler: one fixed line to stderr, a copy of itself, a bounded wait for that copy, and
// its end. The copy, free of the faulting thread's stack and heap, formats the report and
// saves the work.
#include "plugin/FatalFaultHandler.h"

#include <signal.h>
#include <sys/mman.h>
#include <sys/wait.h>
#include <ucontext.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <ctime>
#include <exception>
#include <mutex>

#include "foundation/Exception.h"
#include "foundation/Log.h"
#include "platform/os/EndBySignal.h"
#include "platform/os/SignalStack.h"
#include "plugin/FatalFaultHandlerHeap.h"
#include "plugin/FatalFaultHandlerLine.h"
#include "plugin/ThreadSignalStacks.h"

#if defined(__has_feature)
#if __has_feature(thread_sanitizer)
#define VETREL2_TSAN_FIBERS 1
#endif
#endif
#if defined(__SANITIZE_THREAD__)
#define VETREL2_TSAN_FIBERS 1
#endif

#ifdef VETREL2_TSAN_FIBERS
extern "C" {
void* __tsan_create_fiber(unsigned flags);
void __tsan_switch_to_fiber(void* fiber, unsigned flags);
void __tsan_ignore_thread_begin();
void __tsan_ignore_thread_end();
}
#endif

namespace Plugin {
namespace {

thread_local FatalFaultHandler::Scope* innermost = nullptr;
// True while the thread runs host code that plug-in code called (FatalFaultHandler::HostCall).
thread_local bool inHostCode = false;
// How many FatalFaultHandler::UserWait marks the thread is inside.
thread_local int userWaits = 0;

// The outermost guarded calls running on any thread, newest first.
std::mutex runningCallsMutex;
FatalFaultHandler::Scope* runningCalls = nullptr;

long long steadyMilliseconds()
{
    timespec now {};
    ::clock_gettime(CLOCK_MONOTONIC, &now);
    return (long long)now.tv_sec * 1000 + now.tv_nsec / 1000000;
}

// A thread that ends while inside a guarded call did not return from it: the plug-in
// called exit(), which runs the ending thread's thread-local destructors before anything
// else (before the program's static objects are destroyed).
struct ExitWatch {
    bool armed = false;
    ~ExitWatch();
};
thread_local ExitWatch exitWatch;

std::atomic<FatalFaultHandler::RecoveryCallback> recoveryCallback { nullptr };
std::atomic<int> waitLimitMs { 20000 };
// The thread that handles the first fault; 0 until one does.
std::atomic<pid_t> handlingThread { 0 };
std::once_flag installed;
std::atomic<bool> handling { false }; // install() ran: faults and exits are taken

constexpr int fatalSignals[] = { SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT };
constexpr size_t copyStackSize = size_t(8) << 20;

// What the copy reports, filled by the handling thread before it makes the copy.
struct Fault {
    int signal = 0; // 0: exit() inside a guarded call
    void* address = nullptr;
    const char* label = nullptr;
    const char* place = nullptr;
    const wchar_t* plugin = nullptr;
    const wchar_t* module = nullptr;
    // A request to end (its signal) that the program did not answer in time; 0: none.
    int unanswered = 0;
    // A hung call whose thread did not take the signal sent to end it: the watch saved the
    // work from its own thread, and the call still runs.
    bool signalRefused = false;
};
Fault fault;
// Set before a hung call is stopped: its report says so instead of naming the signal.
std::atomic<long long> hungMilliseconds { 0 };
// A plug-in, or a library it calls, may block every signal on its thread while it hangs:
// the signal sent to end its call then waits for ever. This long after it was sent, the
// watch ends the program itself.
constexpr long long signalTakeLimitMs = 3000;
// The hung call whose thread was sent SIGABRT (null: none, or it has returned since), and
// when; under runningCallsMutex.
const FatalFaultHandler::Scope* abortedCall = nullptr;
long long abortSentAtMs = 0;
bool inCopy = false; // only ever set in the copy

const char* signalName(int signal)
{
    switch (signal) {
    case SIGSEGV:
        return "SIGSEGV";
    case SIGBUS:
        return "SIGBUS";
    case SIGFPE:
        return "SIGFPE";
    case SIGILL:
        return "SIGILL";
    case SIGABRT:
        return "SIGABRT";
    case SIGTERM:
        return "SIGTERM";
    case SIGINT:
        return "SIGINT";
    case SIGHUP:
        return "SIGHUP";
    default:
        return "signal";
    }
}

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

// The first line, written before the copy exists: whatever happens to the copy, the
// fault, the module and the plug-in call are on record.
void writeFirstLine()
{
    FatalFaultHandlerLine line;
    if (fault.unanswered) {
        line << "program blocked: " << signalName(fault.unanswered) << " not answered within "
             << long(hungMilliseconds.load()) << " ms; the work is saved before the program ends";
        line.write();
        return;
    }
    if (const long long hung = hungMilliseconds.load()) {
        line << "fatal fault: plug-in call did not return within " << long(hung) << " ms";
        if (fault.label)
            line << (fault.signalRefused ? ", still inside " : ", stopped inside ") << fault.label << "()";
        if (fault.plugin)
            line << " of " << fault.plugin;
        if (fault.signalRefused)
            line << "; its thread took no signal within " << long(signalTakeLimitMs)
                 << " ms, so the work is saved from the watch's thread before the program ends";
        line.write();
        return;
    }
    line << "fatal fault: " << (fault.signal ? signalName(fault.signal) : "exit()");
    if (fault.signal) {
        char module[256];
        FatalFaultHandlerLine::moduleOf(fault.address, module, sizeof module);
        line << " at ";
        line.hex(reinterpret_cast<uintptr_t>(fault.address)) << " in " << (module[0] ? module : "unknown");
    }
    if (fault.label)
        line << " inside " << fault.label << "()";
    if (fault.plugin)
        line << " of " << fault.plugin;
    line.write();
}

void reportFault()
{
    if (fault.unanswered)
        return; // the first line said it all: no plug-in call is to blame
    if (const long long hung = hungMilliseconds.load(); hung && fault.label) {
        const System::Exception report(fault.place ? fault.place : "Plugin::FatalFaultHandler::endCallHungFor",
            "plug-in call did not return in time.", L"%s() ran for %lld ms\n%ls", fault.label, hung,
            fault.plugin ? fault.plugin : L"");
        FatalFaultHandlerLine line;
        line << report.what();
        line.write();
        return;
    }
    if (fault.signal == 0) {
        const System::Exception report(fault.place, "exit() called inside a plug-in call.", L"%s()\n%ls", fault.label,
            fault.plugin ? fault.plugin : L"");
        FatalFaultHandlerLine line;
        line << report.what();
        line.write();
        return;
    }
    System::StructuredExceptionInfo info;
    System::Exception::captureStructured(fault.address, uint32_t(fault.signal), info);
    const System::Exception report = !fault.label
        ? System::Exception::fromStructured("fatal signal", "Plugin::FatalFaultHandler::onFatalSignal", info)
        : fault.plugin ? System::Exception::fromStructured(fault.label, fault.place, info, fault.plugin)
                       : System::Exception::fromStructured(fault.label, fault.place, info);
    FatalFaultHandlerLine line;
    line << report.what();
    line.write();
}

// Log lines of the copy go straight to stderr: the logger's lock may be held by a thread
// that does not exist here, and the clock's time-zone lock likewise.
void sendLogToStderr()
{
    System::Log::Handler direct = [](const System::Log::Type& type, const char* function, const char* text) {
        (FatalFaultHandlerLine() << "[" << type.name << "] [" << function << "] " << text).write();
    };
    System::Log::setHandlerInCopy(direct);
}

// The body of the copy, on a stack of its own.
[[noreturn]] void runCopy()
{
#ifdef VETREL2_TSAN_FIBERS
    // One thread is left and it reads a snapshot: nothing here can race.
    __tsan_ignore_thread_begin();
#endif
    sendLogToStderr();
    // The work first: naming the module may wait on a loader lock that a thread which no
    // longer exists here held.
    if (const auto callback = recoveryCallback.load()) {
        try {
            callback();
        } catch (const std::exception& e) {
            (FatalFaultHandlerLine() << "recovery failed: " << e.what()).write();
        } catch (...) {
            (FatalFaultHandlerLine() << "recovery failed").write();
        }
    }
    try {
        reportFault();
    } catch (...) {
        (FatalFaultHandlerLine() << "fault report failed").write();
    }
#ifdef VETREL2_TSAN_FIBERS
    __tsan_ignore_thread_end();
#endif
    ::_exit(0);
}

ucontext_t copyContext;

// Enters the copy: a fresh heap, unblocked fatal signals and a stack of normal size
// (the alternate stack the handler runs on is no place for a save).
[[noreturn]] void enterCopy()
{
    inCopy = true;
    FatalFaultHandlerHeap::useFreshHeap();
    const size_t guard = size_t(::sysconf(_SC_PAGESIZE));
    void* stack = ::mmap(nullptr, copyStackSize + guard, PROT_READ | PROT_WRITE,
        MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE | MAP_STACK, -1, 0);
    if (stack == MAP_FAILED || ::getcontext(&copyContext) != 0)
        runCopy();
    ::mprotect(stack, guard, PROT_NONE);
    copyContext.uc_stack.ss_sp = static_cast<char*>(stack) + guard;
    copyContext.uc_stack.ss_size = copyStackSize;
    copyContext.uc_link = nullptr;
    sigemptyset(&copyContext.uc_sigmask);
    ::makecontext(&copyContext, runCopy, 0);
#ifdef VETREL2_TSAN_FIBERS
    // A thread state of its own: the faulting thread's says "inside a signal handler".
    __tsan_switch_to_fiber(__tsan_create_fiber(0), 0);
#endif
    ::setcontext(&copyContext);
    runCopy();
}

long millisecondsSince(const timespec& start)
{
    timespec now {};
    ::clock_gettime(CLOCK_MONOTONIC, &now);
    return (now.tv_sec - start.tv_sec) * 1000 + (now.tv_nsec - start.tv_nsec) / 1000000;
}

// Makes the copy and waits for it a bounded time; a copy that hangs is ended.
void recoverInCopy()
{
    // _Fork runs no fork handlers and takes no allocator lock.
    const pid_t child = ::_Fork();
    if (child == 0)
        enterCopy();
    if (child < 0) {
        (FatalFaultHandlerLine() << "no recovery: the process could not be copied").write();
        return;
    }
    timespec start {};
    ::clock_gettime(CLOCK_MONOTONIC, &start);
    for (;;) {
        int status = 0;
        const pid_t done = ::waitpid(child, &status, WNOHANG);
        if (done == child || (done < 0 && errno != EINTR))
            return;
        if (millisecondsSince(start) >= waitLimitMs.load())
            break;
        timespec pause { 0, 10 * 1000 * 1000 };
        ::nanosleep(&pause, nullptr);
    }
    ::kill(child, SIGKILL);
    ::waitpid(child, nullptr, 0);
    (FatalFaultHandlerLine() << "recovery ended after " << long(waitLimitMs.load()) << " ms").write();
}

// True for the first thread to get here; a later one waits for the first to end the
// process. The thread that already handles a fault and faults again gets false.
bool takeHandling()
{
    const pid_t self = ::gettid();
    pid_t none = 0;
    if (handlingThread.compare_exchange_strong(none, self))
        return true;
    if (none != self)
        for (;;)
            ::pause();
    return false;
}

void onFatalSignal(int signal, siginfo_t* info, void* context)
{
    if (inCopy) {
        (FatalFaultHandlerLine() << "fatal fault in the recovery copy: " << signalName(signal)).write();
        Platform::Os::endBySignal(signal);
    }
    if (takeHandling()) {
        const FatalFaultHandler::Scope* scope = innermost;
        fault.signal = signal;
        fault.address = faultingInstruction(info, context);
        fault.label = scope ? scope->label : nullptr;
        fault.place = scope ? scope->place : nullptr;
        fault.plugin = scope ? scope->plugin : nullptr;
        fault.module = scope ? scope->module : nullptr;
        writeFirstLine();
        recoverInCopy();
    }
    Platform::Os::endBySignal(signal);
}

ExitWatch::~ExitWatch()
{
    const FatalFaultHandler::Scope* scope = innermost;
    if (!scope || inCopy || !handling.load() || !takeHandling())
        return;
    fault.signal = 0;
    fault.label = scope->label;
    fault.place = scope->place;
    fault.plugin = scope->plugin;
    fault.module = scope->module;
    writeFirstLine();
    recoverInCopy();
    // The rest of exit() would destroy what other threads still use.
    ::_exit(EXIT_FAILURE);
}

} // namespace

void FatalFaultHandler::install()
{
    std::call_once(installed, [] {
        Platform::Os::SignalStack::installForProcess();
        // Threads started from now on, a plug-in's own among them, get stacks too.
        ThreadSignalStacks::enable();
        struct sigaction action { };
        action.sa_sigaction = onFatalSignal;
        action.sa_flags = SA_SIGINFO | SA_ONSTACK;
        // A second fault while one is handled ends the process at once.
        sigemptyset(&action.sa_mask);
        for (int signal : fatalSignals)
            sigaddset(&action.sa_mask, signal);
        for (int signal : fatalSignals)
            ::sigaction(signal, &action, nullptr);
        handling.store(true);
    });
}

void FatalFaultHandler::setRecoveryCallback(RecoveryCallback callback) { recoveryCallback.store(callback); }

void FatalFaultHandler::setRecoveryWaitLimit(int milliseconds) { waitLimitMs.store(milliseconds); }

const FatalFaultHandler::Scope* FatalFaultHandler::currentScope() { return innermost; }

FatalFaultHandler::Scope::Scope(const char* label_, const char* place_, const wchar_t* plugin_, const wchar_t* module_)
    : label(label_)
    , place(place_)
    , plugin(plugin_)
    , module(module_)
    , outer_(innermost)
    , outermost_(innermost ? innermost->outermost_ : this)
    , outerInHost_(inHostCode)
{
    exitWatch.armed = true; // registers the thread's watch before the plug-in runs
    const long long now = steadyMilliseconds();
    if (!outer_) {
        thread_ = ::pthread_self();
        startedMs_ = now;
        watched_ = userWaits == 0;
        const std::lock_guard lock(runningCallsMutex);
        next_ = runningCalls;
        if (runningCalls)
            runningCalls->previous_ = this;
        runningCalls = this;
    }
    // A call made from host code that a plug-in called runs plug-in code again.
    outermost_->inPluginSinceMs_.store(now);
    inHostCode = false;
    innermost = this;
}

FatalFaultHandler::Scope::~Scope()
{
    innermost = outer_;
    inHostCode = outerInHost_;
    if (!outer_) {
        const std::lock_guard lock(runningCallsMutex);
        if (abortedCall == this)
            abortedCall = nullptr; // returned before its thread took the signal
        if (previous_)
            previous_->next_ = next_;
        else
            runningCalls = next_;
        if (next_)
            next_->previous_ = previous_;
        return;
    }
    outermost_->inPluginSinceMs_.store(outerInHost_ ? 0 : steadyMilliseconds());
}

FatalFaultHandler::HostCall::HostCall()
    : scope_(innermost)
{
    if (!scope_)
        return;
    outerInHost_ = inHostCode;
    inHostCode = true;
    scope_->outermost_->inPluginSinceMs_.store(0);
}

FatalFaultHandler::HostCall::~HostCall()
{
    if (!scope_)
        return;
    inHostCode = outerInHost_;
    // Back in the plug-in's code: its time counts from here.
    scope_->outermost_->inPluginSinceMs_.store(outerInHost_ ? 0 : steadyMilliseconds());
}

FatalFaultHandler::UserWait::UserWait() { ++userWaits; }

FatalFaultHandler::UserWait::~UserWait() { --userWaits; }

long long FatalFaultHandler::endCallHungFor(long long limitMs)
{
    if (!handling.load())
        return 0;
    const long long now = steadyMilliseconds();
    // Under the list's lock the thread is still inside the call, so it still exists
    // when the signal is sent.
    std::unique_lock lock(runningCallsMutex);
    if (abortedCall) {
        const long long waited = now - abortSentAtMs;
        if (waited < signalTakeLimitMs || handlingThread.load() != 0)
            return 0; // the thread may still take it, or does already
        const char* label = abortedCall->label;
        const char* place = abortedCall->place;
        const wchar_t* plugin = abortedCall->plugin;
        const wchar_t* module = abortedCall->module;
        lock.unlock();
        // A thread that takes the signal now handles it; this one then waits for the end.
        if (takeHandling()) {
            System::Log::error("Plugin::FatalFaultHandler::endCallHungFor",
                "the thread of %s() took no signal within %lld ms: the work is saved from the watch's thread, and "
                "the program ends.",
                label ? label : "", waited);
            fault.label = label;
            fault.place = place;
            fault.plugin = plugin;
            fault.module = module;
            fault.signalRefused = true;
            writeFirstLine();
            recoverInCopy();
        }
        Platform::Os::endBySignal(SIGABRT);
    }
    const Scope* longest = nullptr;
    long long running = 0;
    for (const Scope* call = runningCalls; call; call = call->next_) {
        const long long since = call->inPluginSinceMs_.load();
        if (call->watched_ && since && now - since >= running) {
            longest = call;
            running = now - since;
        }
    }
    if (!longest || running < limitMs)
        return 0;
    // What happens next is said by the one who does it: the handler on that thread, or
    // this watch when the thread takes no signal.
    System::Log::error("Plugin::FatalFaultHandler::endCallHungFor",
        "%s() in %s() has not returned for %lld ms: SIGABRT is sent to its thread to end it.",
        longest->label ? longest->label : "", longest->place ? longest->place : "", running);
    hungMilliseconds.store(std::max(running, 1LL));
    abortedCall = longest;
    abortSentAtMs = now;
    // SIGABRT is one of the signals the handler takes; on that thread its scope is the call.
    ::pthread_kill(longest->thread_, SIGABRT);
    return running;
}

FatalFaultHandler::EndedCall FatalFaultHandler::endedCall()
{
    if (!inCopy || fault.unanswered || hungMilliseconds.load() == 0)
        return {};
    return { fault.label, fault.plugin, fault.module };
}

void FatalFaultHandler::endUnansweredRequest(int signal, long long milliseconds)
{
    if (handling.load() && takeHandling()) {
        fault.unanswered = signal;
        hungMilliseconds.store(std::max(milliseconds, 1LL));
        writeFirstLine();
        recoverInCopy();
    }
    Platform::Os::endBySignal(signal);
}

long long FatalFaultHandler::oldestCallMilliseconds()
{
    const long long now = steadyMilliseconds();
    long long oldest = 0;
    const std::lock_guard lock(runningCallsMutex);
    for (const Scope* call = runningCalls; call; call = call->next_)
        oldest = std::max(oldest, now - call->startedMs_);
    return oldest;
}

} // namespace Plugin
