#include "platform/os/EndProcess.h"

#include <sched.h>
#include <signal.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <ctime>

namespace Platform::Os {

namespace {

// The freeing task runs on this stack inside the process's memory. It is no thread of
// the C library's (it has none of a thread's own data), so it only asks the kernel.
alignas(64) char freeingStack[64 * 1024];
pid_t endingProcess = 0;
std::atomic<bool> descriptorsClosed { false };

int freeMemoryOnceEnded(void*)
{
    // Its copies of the descriptors go first: a lock, a pipe or the display connection
    // ends with the process, not with this task.
    ::syscall(SYS_close_range, 0u, ~0u, 0u);
    descriptorsClosed.store(true);
    // The process has gone once this task has another parent. Ten seconds at most: the
    // memory is freed then in any case.
    const timespec tick { 0, 1000000 };
    for (int i = 0; i < 10000 && ::syscall(SYS_getppid) == endingProcess; ++i)
        ::syscall(SYS_nanosleep, &tick, nullptr);
    return 0; // the last user of the memory: the kernel frees it here
}

} // namespace

void endProcess(int status)
{
    endingProcess = ::getpid();
    // The task starts with every signal blocked (the program's handlers are no business
    // of it); the calling thread ends at once anyway.
    sigset_t all;
    sigfillset(&all);
    ::pthread_sigmask(SIG_BLOCK, &all, nullptr);
    if (::clone(freeMemoryOnceEnded, freeingStack + sizeof freeingStack, CLONE_VM, nullptr) > 0) {
        // The process ends once the task holds none of its descriptors: a second
        // at most, since the task runs at the normal priority. A long wait is named
        // (the log is closed by now).
        const auto start = std::chrono::steady_clock::now();
        const timespec tick { 0, 100000 };
        for (int i = 0; i < 10000 && !descriptorsClosed.load(); ++i)
            ::nanosleep(&tick, nullptr);
        const auto took
            = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start).count();
        if (took >= 100)
            std::fprintf(
                stderr, "handing the memory to the task that frees it took %lld ms\n", static_cast<long long>(took));
    }
    ::_exit(status);
}

} // namespace Platform::Os
