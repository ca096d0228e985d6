// Render::RenderSection (Render::RenderWorkerBase::RenderSection): the context every effect
// renders against: scene, layer, frame and object being rendered, the object's place in
// its own timeline, its effect chain, the target and the anchors being collected; with
// the chain walks that call the effects and the view matrices of groups and cameras.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <unordered_map>
#include <vector>

#include "effect/context/VideoContext.h"

namespace Edit {
class Object;
class Scene;
} // namespace Edit
namespace Effect {
class EffectBase;
}
namespace Media {
class ResourceBuffer;
}

namespace Render {

class GroupViews;
class PreInputBuffer;
class RenderWorkerBase;
class ResourceCache;
class ViewControl;
struct DeferredObject;

class RenderSection : public Effect::VideoContext {
public:
    using Chain = std::vector<std::shared_ptr<Edit::Object>>;
    // Media kinds of the chain walks.
    static constexpr uint8_t mediaVideo = 1;
    static constexpr uint8_t mediaAudio = 2;

    // A section for one pass over the scene; registers the scene's key with the worker
    // (refused() tells whether the scene is already being rendered by it). The pass holds
    // a RenderWorkerBase::KeyGuard for key() until it ends.
    RenderSection(RenderWorkerBase& worker, Edit::Scene& scene, int frame, Media::RenderBuffer* target,
        ResourceCache* resourceCache, Anchor::AnchorSink* anchors, bool nested);
    // Copies share the scene, objects, chain, quad list, pre-input result and controls.
    RenderSection(const RenderSection&) = default;
    RenderSection& operator=(const RenderSection&) = default;
    RenderSection(RenderSection&&) = default;
    RenderSection& operator=(RenderSection&&) = default;
    ~RenderSection() override;

    bool refused() const { return key_ == -1; }
    int32_t key() const { return key_; }

    // The object of a layer at a frame that takes part in a render of the media kind: the
    // layer is visible, the object covers the frame, a filter object has an enabled
    // effect and any other object an enabled top effect whose media suits the kind.
    static std::shared_ptr<Edit::Object> findObject(const Edit::Scene& scene, int layer, int frame, uint8_t media);
    static Effect::EffectBase* topEffect(const Edit::Object& object);
    // The second effect of an input object; null when there is none.
    static Effect::EffectBase* outputEffectOf(const Edit::Object& object);
    static bool isNamed(const Effect::EffectBase* effect, const wchar_t* name);
    // The group or camera matrices on a control object's top effect, if it provides them.
    static ViewControl* viewControlOf(const std::shared_ptr<Edit::Object>& object);

    // Makes the object current and fills the time fields for it at the section's frame and time.
    void setCurrentObject(const std::shared_ptr<Edit::Object>& object);
    // The time fields of the object at frame and time (the object need not be current).
    void updateObjectTime(const Edit::Object& object, int atFrame, double atTime);
    // Another time of the current object: frame and time fields follow.
    void updateObjectTime(double newTime) override;

    // Chain building and walks (walking thread unless noted).
    void buildEffectChain(uint8_t media);
    void addGroupControls();
    void preInputVideo();
    std::unique_ptr<Media::ResourceBuffer> applyFilters(
        std::unique_ptr<Media::ResourceBuffer> picture, const Effect::EffectBase* startAfter);
    std::unique_ptr<Media::ResourceBuffer> filterVideoFrom(
        std::unique_ptr<Media::ResourceBuffer> picture, const Effect::EffectBase* startAfter, RenderSection* parent);
    void collectFilterAnchors(int width, int height, const Effect::EffectBase* startAfter);
    void collectAnchorsOfKind(uint8_t media, int width, int height);
    void controlChain();
    void drawOutput(Media::ResourceBuffer* picture);
    void collectOutputAnchors(int width, int height);
    Effect::DrawRecord getOutputView() override;
    // The drawing step of one input object (object worker); kept is the worker's last
    // object picture, replaced by this object's.
    void renderObject(std::unique_ptr<Media::ResourceBuffer>& kept);

    // View matrices with the enclosing group and camera.
    Effect::Matrix4 getObjectMatrix(const Effect::DrawRecord& view) const override;
    Effect::Matrix4 getObjectMatrixWithCamera(const Effect::DrawRecord& view) const override;
    Effect::Matrix4 getObjectMatrixWithParents(const Effect::DrawRecord& view) const override;
    Effect::Matrix4 getObjectMatrixForOutput(
        const Effect::DrawRecord& view, const Media::RenderBuffer::LightSource& light) const override;
    bool getCameraEye(Effect::Float4& eye) const override;
    // The innermost group's origin and matrix (relative to its parent group's).
    bool getGroupOrigin(Effect::Float4& origin, Effect::Matrix4& matrix) const override;
    void setCameraFocusPosition(const Effect::Float4& position) override;
    // World matrix · view matrix.
    Effect::Matrix4 getFullMatrix(const Effect::DrawRecord& view) const;

    Edit::Scene* scene;
    int32_t overrun = 0;
    int32_t anchorSuppression = 0;
    int32_t effectCount = 1; // a pair of values of the effects, 1 and 0 at the start
    int32_t effectIndex = 0;
    uint8_t frameFilterPass = 0;
    std::shared_ptr<Edit::Object> currentObject;
    std::shared_ptr<Chain> chain;
    ResourceCache* resourceCache = nullptr;
    std::shared_ptr<PreInputBuffer> preInputResult;
    // A motion blur's trail for this render of the object, or the step of it that one of
    // its sub-frame renders adds; kept apart from the pre-input result, which the inputs
    // of those renders fill for themselves.
    std::shared_ptr<PreInputBuffer> motionTrail;
    RenderSection* parentSection = nullptr;
    std::shared_ptr<Edit::Object> timeControl;
    std::vector<DeferredObject>* deferredList = nullptr;
    int32_t requestedFrame = 0;
    // drawnByEffect of the base is the drawn-in-chain flag; sizeless is the base's too.
    uint8_t effectFlag = 0;
    uint8_t outputViewFlag = 0;
    uint8_t firstCamera = 1;
    uint8_t firstClipping = 1;
    uint8_t targetObjectRender = 0;
    // The parent layer recorded on each group control object of the pass (-1: none);
    // shared by the copies, written and read on the walking thread.
    std::shared_ptr<std::unordered_map<const Edit::Object*, int32_t>> groupParents;
    // The group control enclosing drawRecord.group, if any (set by the walk with the group).
    std::shared_ptr<Edit::Object> parentGroup;
    // The object the setting pane shows (compared, never followed) and its chosen point;
    // setCurrentObject turns them into settingObject and settingSection.
    const void* settingTarget = nullptr;
    int32_t settingPoint = 0;
    // The worker whose walk made the section: effects that order nested renders ask it.
    RenderWorkerBase* worker = nullptr;
    // The matrices each group control of this pass computed at this frame, by object;
    // shared by the copies, written and read only on the object worker in posting order.
    // Kept with the pass, not on the effect, so that frames rendered side by side never
    // see each other's groups.
    std::shared_ptr<GroupViews> groupViews;
    // The worker's slot of the last object's picture while an object's input and filters
    // run (the previous-object input and scripts take it); null outside them.
    std::unique_ptr<Media::ResourceBuffer>* handOver = nullptr;
    // The view matrices of a control object: those its group computed in this pass (once
    // filled), else those its top effect provides.
    ViewControl* viewOf(const std::shared_ptr<Edit::Object>& object) const;

private:
    // Points the section at a chain element for the length of a call.
    class Pointing;

    // Calls visit on the chain's effects in order, with the section pointed at each
    // element, skipping those up to and including startAfter (when given); stops at the
    // first visit that returns false.
    void walkChain(const Effect::EffectBase* startAfter, const std::function<bool(Effect::EffectBase&)>& visit);
    // Whether a filter or the output stage of the chain may write into the input's
    // picture: a picture shared with a cache then gets a texture of its own first.
    bool mayWriteInput() const;

    int32_t key_ = -1;
};

// One object deferred under a camera control until the camera's range ends.
struct DeferredObject {
    RenderSection section;
    std::shared_ptr<Edit::Object> object;
    float depth = 1.0e9f;
};

} // namespace Render
