// Platform::Os::endProcess: ends the process at once, as _exit does, and leaves the
// freeing of its memory to a task of its own, so that the parent sees the end as soon as
// the process's threads have stopped.
#pragma once

namespace Platform::Os {

// Runs no exit handler and flushes nothing. Why the memory goes apart: the kernel frees a
// process's memory in whichever of its threads stops last, and libraries keep threads at
// the lowest priority (the GPU driver's shader-cache writer); on a machine whose cores are
// busy such a thread waits seconds for the fraction of a core that freeing a large
// picture cache takes, and the parent (a desktop logging out, a shell) waits with it. A
// task that shares the memory but not the process keeps it until the process has gone,
// then frees it at the normal priority while nobody waits. Should that task not start,
// the process ends the plain way.
[[noreturn]] void endProcess(int status);

} // namespace Platform::Os
