// The stand-in for pthread_create. The C library's own is found behind it (next in the
// lookup order: a sanitizer's wrapper, or the C library itself).
#include "plugin/ThreadSignalStacks.h"

#include <dlfcn.h>
#include <pthread.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <new>

#include "platform/os/SignalStack.h"

namespace Plugin {
namespace {

using Create = int (*)(pthread_t*, const pthread_attr_t*, void* (*)(void*), void*);

std::atomic<bool> on { false };

Create libraryCreate()
{
    static const Create create = [] {
        void* found = ::dlsym(RTLD_NEXT, "pthread_create");
        Create function = nullptr;
        std::memcpy(&function, &found, sizeof function);
        return function;
    }();
    return create;
}

struct Start {
    void* (*function)(void*);
    void* argument;
};

void* startWithStack(void* raw)
{
    const Start start = *static_cast<Start*>(raw);
    delete static_cast<Start*>(raw);
    // Taken back when the function returns or the thread exits by unwinding.
    const Platform::Os::SignalStack stack;
    return start.function(start.argument);
}

} // namespace

void ThreadSignalStacks::enable() { on.store(true); }

} // namespace Plugin

extern "C" int pthread_create(
    pthread_t* thread, const pthread_attr_t* attributes, void* (*function)(void*), void* argument)
{
    const Plugin::Create create = Plugin::libraryCreate();
    if (!create)
        return EAGAIN;
    if (!Plugin::on.load(std::memory_order_relaxed))
        return create(thread, attributes, function, argument);
    auto* start = new (std::nothrow) Plugin::Start { function, argument };
    if (!start)
        return EAGAIN;
    const int result = create(thread, attributes, Plugin::startWithStack, start);
    if (result != 0)
        delete start;
    return result;
}
