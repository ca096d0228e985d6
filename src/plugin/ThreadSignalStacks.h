// Plugin::ThreadSignalStacks: an alternate signal stack for every thread started in the
// process, the threads a plug-in starts itself included. Without one, a stack overflow
// on such a thread ends the process before the fatal-fault handler can run (the signal
// has no stack to run on), and the work is not saved. The program's own pthread_create
// stands in for the C library's (for every module in the process, plug-ins included) and
// starts each thread's function through a step that gives the thread its stack first.
#pragma once

namespace Plugin {

class ThreadSignalStacks {
public:
    // From now on every new thread gets its stack (the fault handler turns this on when
    // it is installed; before, threads start exactly as the C library starts them).
    static void enable();
};

} // namespace Plugin
