// Platform::Os::SignalStack: an alternate signal stack of the calling thread, so that a
// fatal-fault handler still runs (and can report) when the thread's own stack overflowed.
#pragma once

#include <cstddef>

namespace Platform::Os {

class SignalStack {
public:
    // Large enough for the fault handler and the sanitizer's wrapper around it; only
    // the pages a handler touches are ever backed by memory.
    static constexpr size_t size = size_t(1) << 20;

    // Gives the calling thread a stack of its own, unless it already has one (then this
    // object does nothing). Made at the start of a thread's function.
    SignalStack();
    // Takes the stack back; must run on the thread that made the object.
    ~SignalStack();
    SignalStack(const SignalStack&) = delete;
    SignalStack& operator=(const SignalStack&) = delete;

    // For a thread that lives until the process ends (the main thread): a stack that is
    // never taken back, so a fault late in the exit still has it.
    static void installForProcess();

    // True when the calling thread has an alternate signal stack.
    static bool isInstalled();

private:
    void* memory_ = nullptr; // the mapping, a guard page below the stack; null: owns nothing
};

} // namespace Platform::Os
