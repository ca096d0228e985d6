#include "platform/os/SignalStack.h"

#include <signal.h>
#include <sys/mman.h>
#include <unistd.h>

namespace Platform::Os {

namespace {

size_t pageSize() { return static_cast<size_t>(::sysconf(_SC_PAGESIZE)); }

// Maps a stack with a guard page below it and makes it the thread's alternate stack.
// Returns the mapping, or null when the thread keeps running without one.
void* installStack()
{
    if (SignalStack::isInstalled())
        return nullptr;
    const size_t guard = pageSize();
    void* memory = ::mmap(nullptr, SignalStack::size + guard, PROT_READ | PROT_WRITE,
        MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE | MAP_STACK, -1, 0);
    if (memory == MAP_FAILED)
        return nullptr;
    // An overflow of the handler's own stack then faults instead of writing over memory.
    ::mprotect(memory, guard, PROT_NONE);
    stack_t stack {};
    stack.ss_sp = static_cast<char*>(memory) + guard;
    stack.ss_size = SignalStack::size;
    if (::sigaltstack(&stack, nullptr) != 0) {
        ::munmap(memory, SignalStack::size + guard);
        return nullptr;
    }
    return memory;
}

} // namespace

SignalStack::SignalStack()
    : memory_(installStack())
{
}

SignalStack::~SignalStack()
{
    if (!memory_)
        return;
    stack_t current {};
    if (::sigaltstack(nullptr, &current) == 0 && current.ss_sp == static_cast<char*>(memory_) + pageSize()) {
        stack_t disable {};
        disable.ss_flags = SS_DISABLE;
        ::sigaltstack(&disable, nullptr);
    }
    ::munmap(memory_, size + pageSize());
}

void SignalStack::installForProcess() { (void)installStack(); }

bool SignalStack::isInstalled()
{
    stack_t current {};
    return ::sigaltstack(nullptr, &current) == 0 && !(current.ss_flags & SS_DISABLE) && current.ss_sp != nullptr;
}

} // namespace Platform::Os
