// Render::GroupView: the matrices one group control computed for one pass at one frame.
// The walk makes an empty one for each group control it meets; the control's drawing
// step fills it on the object worker, and the objects the group encloses read it there.
#pragma once

#include <atomic>
#include <memory>
#include <mutex>
#include <unordered_map>

#include "render/ViewControl.h"

namespace Render {

class GroupView : public ViewControl {
public:
    Effect::Matrix4 worldMatrix() const override { return group; }
    Effect::Matrix4 viewMatrix() const override { return screen; }
    bool origin(Effect::Float4& at) const override
    {
        at = { 0, 0, 0, 1 };
        return true;
    }
    // Sets the matrices, then marks them ready for readers on other threads.
    void fill(const Effect::Matrix4& groupMatrix, const Effect::Matrix4& screenMatrix, bool isFlat)
    {
        group = groupMatrix;
        screen = screenMatrix;
        flat = isFlat;
        ready.store(true, std::memory_order_release);
    }

    Effect::Matrix4 group = Effect::Matrix4::identity();
    Effect::Matrix4 screen = Effect::Matrix4::identity();
    bool flat = true;
    std::atomic<bool> ready { false };
};

// The group views of one pass, by control object. The walk adds to it while the object
// worker reads it, so it is guarded.
class GroupViews {
public:
    // A new empty view for the control object (walking thread).
    std::shared_ptr<GroupView> make(const void* object)
    {
        auto view = std::make_shared<GroupView>();
        std::lock_guard lock(mutex_);
        views_[object] = view;
        return view;
    }
    // The object's view once its control filled it; null before that or for another object.
    GroupView* find(const void* object) const
    {
        std::lock_guard lock(mutex_);
        const auto found = views_.find(object);
        if (found == views_.end() || !found->second->ready.load(std::memory_order_acquire))
            return nullptr;
        return found->second.get();
    }
    // The object's view, filled or not (the control fills it); null when the walk made none.
    std::shared_ptr<GroupView> slot(const void* object) const
    {
        std::lock_guard lock(mutex_);
        const auto found = views_.find(object);
        return found == views_.end() ? nullptr : found->second;
    }

private:
    mutable std::mutex mutex_;
    std::unordered_map<const void*, std::shared_ptr<GroupView>> views_;
};

} // namespace Render
