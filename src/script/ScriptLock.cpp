// The script lock with its per-thread hold count.
#include "script/ScriptLock.h"

namespace Plugin {

namespace {
// There is one script lock, so one count per thread is enough.
thread_local int holds = 0;
} // namespace

void ScriptLock::lock()
{
    mutex_.lock();
    ++holds;
}

void ScriptLock::unlock()
{
    --holds;
    mutex_.unlock();
}

ScriptLock::Release::Release(ScriptLock& lock)
    : lock_(lock)
    , holds_(holds)
{
    for (int i = 0; i < holds_; ++i)
        lock_.unlock();
}

ScriptLock::Release::~Release()
{
    for (int i = 0; i < holds_; ++i)
        lock_.lock();
}

} // namespace Plugin
