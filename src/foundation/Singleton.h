// Process-wide instance holder of a long-lived service: one instance pointer and a
// use count per service type, created and released in order by the program entry.
#pragma once

#include <memory>
#include <utility>

namespace System {

template <typename T> class Singleton {
public:
    // Creates the instance when there is none, otherwise adds one use to it.
    template <typename... Args> static T& createInstance(Args&&... args)
    {
        if (!instance_)
            instance_ = new T(std::forward<Args>(args)...);
        ++useCount_;
        return *instance_;
    }

    // Drops one use; the last use destroys the instance.
    static void releaseInstance()
    {
        if (useCount_ <= 0)
            return;
        if (--useCount_ == 0)
            destroy();
    }

    // Replaces the instance by a new one, keeping the use count (at least one).
    template <typename... Args> static T& recreateInstance(Args&&... args)
    {
        const int uses = useCount_;
        destroy();
        useCount_ = uses;
        instance_ = new T(std::forward<Args>(args)...);
        if (useCount_ == 0)
            useCount_ = 1;
        return *instance_;
    }

    // The instance; only valid while one exists.
    static T& getInstance() { return *instance_; }
    // The instance, or null when there is none.
    static T* findInstance() { return instance_; }

    // One use held for the life of a scope: declared one after another, holds
    // release their services in exactly the reverse order of creation, also when
    // a later creation throws.
    class Hold {
    public:
        template <typename... Args> explicit Hold(Args&&... args) { createInstance(std::forward<Args>(args)...); }
        ~Hold() { releaseInstance(); }
        Hold(const Hold&) = delete;
        Hold& operator=(const Hold&) = delete;
        T& operator*() const { return getInstance(); }
        T* operator->() const { return &getInstance(); }
    };

private:
    static void destroy()
    {
        useCount_ = 0;
        delete std::exchange(instance_, nullptr);
    }

    // A plain pointer: only the holds end the instance. An exit() during the run (a
    // script's os.exit, the display going away) leaves every service as it is for the
    // system to reclaim; static destruction would end them in an order no one chose, a
    // service saving its settings into a store already gone, or one still used by a
    // thread that runs on.
    static inline T* instance_ = nullptr;
    static inline int useCount_ = 0;
};

} // namespace System
