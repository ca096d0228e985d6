// A seam the program's entry fills in and threads of any kind read.
#pragma once

#include <mutex>
#include <utility>

namespace System {

// Holds one hook (a function, or a struct of them). A reader gets a copy, so that no
// thread calls into a hook while another replaces it.
template <class Hook> class InstalledHook {
public:
    void install(Hook hook)
    {
        std::lock_guard lock(mutex_);
        hook_ = std::move(hook);
    }
    Hook current() const
    {
        std::lock_guard lock(mutex_);
        return hook_;
    }

private:
    mutable std::mutex mutex_;
    Hook hook_ {};
};

} // namespace System
