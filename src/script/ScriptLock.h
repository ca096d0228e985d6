// Plugin::ScriptLock: the lock that lets only one thread run Lua at a time. It is
// recursive (a run may start a nested run on its own thread) and counts the holds of each
// thread, so that a run that must wait for another thread can let go of all of them.
#pragma once

#include <mutex>

namespace Plugin {

class ScriptLock {
public:
    void lock();
    void unlock();

    // Lets go of every hold the calling thread has for its lifetime and takes them back
    // after. A run waiting on a thread that itself needs the lock (the audio render
    // worker running a script effect) would otherwise never wake.
    class Release {
    public:
        explicit Release(ScriptLock& lock);
        Release(const Release&) = delete;
        Release& operator=(const Release&) = delete;
        ~Release();

    private:
        ScriptLock& lock_;
        int holds_ = 0;
    };

private:
    std::recursive_mutex mutex_;
};

} // namespace Plugin
