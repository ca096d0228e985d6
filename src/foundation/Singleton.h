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
            instance_ = std::make_unique<T>(std::forward<Args>(args)...);
        ++useCount_;
        return *instance_;
    }

    // Drops one use; the last use destroys the instance.
    static void releaseInstance()
    {
        if (useCount_ <= 0)
            return;
        if (--useCount_ == 0)
            instance_.reset();
    }

    // Replaces the instance by a new one, keeping the use count (at least one).
    template <typename... Args> static T& recreateInstance(Args&&... args)
    {
        instance_.reset();
        instance_ = std::make_unique<T>(std::forward<Args>(args)...);
        if (useCount_ == 0)
            useCount_ = 1;
        return *instance_;
    }

    // The instance; only valid while one exists.
    static T& getInstance() { return *instance_; }
    // The instance, or null when there is none.
    static T* findInstance() { return instance_.get(); }
    static int useCount() { return useCount_; }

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
    static inline std::unique_ptr<T> instance_;
    static inline int useCount_ = 0;
};

} // namespace System
