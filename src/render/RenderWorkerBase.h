// Render::RenderWorkerBase: the common base of the video and audio render workers, which
// refuses a scene that a walk of the same worker is already rendering.
#pragma once

#include <cstddef>
#include <cstdint>
#include <unordered_set>

namespace Render {

class RenderSection;

class RenderWorkerBase {
public:
    // A nested render (transition, motion blur) of a scene gets a key of its own, so the
    // scene may appear once more inside itself that way.
    static constexpr int32_t nestedKeyOffset = 1000000000;

    using RenderSection = Render::RenderSection;

    // Removes the key of a render pass when the pass ends, by exception as well.
    class KeyGuard {
    public:
        KeyGuard(RenderWorkerBase& worker, int32_t key)
            : worker_(worker)
            , key_(key)
        {
        }
        ~KeyGuard();
        KeyGuard(const KeyGuard&) = delete;
        KeyGuard& operator=(const KeyGuard&) = delete;

    private:
        RenderWorkerBase& worker_;
        int32_t key_;
    };

    RenderWorkerBase() = default;
    virtual ~RenderWorkerBase() = default;
    RenderWorkerBase(const RenderWorkerBase&) = delete;
    RenderWorkerBase& operator=(const RenderWorkerBase&) = delete;

    // Inserts the key of a pass; false (and a warning naming the key) when the scene is
    // already being rendered.
    bool enterScene(int32_t key);
    void leaveScene(int32_t key) { recursionKeys_.erase(key); }
    // Whether a walk of this worker is rendering the scene, nested or not.
    bool isWalkingScene(int32_t sceneId) const
    {
        return recursionKeys_.contains(sceneId) || recursionKeys_.contains(sceneId + nestedKeyOffset);
    }
    // Every top-level request starts with an empty set.
    void clearRecursionKeys() { recursionKeys_.clear(); }

private:
    // Used only by the thread that runs the worker's walks.
    std::unordered_set<int32_t> recursionKeys_;
    friend struct RenderWorkerBaseProbe; // tests count the scenes a render walks through
};

} // namespace Render
