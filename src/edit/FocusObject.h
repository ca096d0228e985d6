// The focus object of a scene. The main thread sets and reads it as a shared pointer; render
// workers only ask whether the object they draw is the focus, and they ask while the main
// thread may be moving the focus (clicks and cursor moves during playback), without the edit
// lock. So every assignment also publishes the object's address in an atomic, and is() reads
// only that.
#pragma once

#include <atomic>
#include <cstddef>
#include <memory>
#include <utility>

namespace Edit {

class Object;

class FocusObject {
public:
    FocusObject() = default;
    FocusObject(std::nullptr_t) { }
    FocusObject(std::shared_ptr<Object> object) { assign(std::move(object)); }
    FocusObject(const FocusObject& other) { assign(other.object_); }
    FocusObject& operator=(const FocusObject& other)
    {
        assign(other.object_);
        return *this;
    }
    FocusObject& operator=(std::shared_ptr<Object> object)
    {
        assign(std::move(object));
        return *this;
    }
    FocusObject& operator=(std::nullptr_t)
    {
        reset();
        return *this;
    }

    // Main thread only, as the edit state is.
    operator const std::shared_ptr<Object>&() const { return object_; }
    Object* get() const { return object_.get(); }
    Object* operator->() const { return object_.get(); }
    Object& operator*() const { return *object_; }
    explicit operator bool() const { return object_ != nullptr; }
    void reset() { assign(nullptr); }

    bool operator==(const std::shared_ptr<Object>& object) const { return object_ == object; }
    bool operator==(const FocusObject& other) const { return object_ == other.object_; }
    bool operator==(std::nullptr_t) const { return object_ == nullptr; }

    // Any thread: whether object is the focus, as of the last assignment this thread can see.
    // The answer compares addresses only, so object must be alive (the caller holds it): a
    // published address always belongs to the object held here, which keeps it alive.
    bool is(const Object* object) const
    {
        return object != nullptr && address_.load(std::memory_order_acquire) == object;
    }

private:
    void assign(std::shared_ptr<Object> object)
    {
        // The old object is released only after the new address is out, so a worker never
        // compares against the address of a freed object.
        std::shared_ptr<Object> old = std::exchange(object_, std::move(object));
        address_.store(object_.get(), std::memory_order_release);
    }

    std::shared_ptr<Object> object_;
    std::atomic<const Object*> address_ { nullptr };
};

} // namespace Edit
