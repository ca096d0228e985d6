// Anchor-bearing effects that place a whole object (outputs, group and camera
// controls): position, size frame, axis handles, section points, the path, drags
// that move or resize, and the keypad commands for position, zoom and rotation.
#pragma once

#include "effect/anchor/AnchoredEffect.h"
#include "effect/output/DrawRecord.h"

namespace Effect {

class MoveEffect : public AnchoredEffect {
public:
    using AnchoredEffect::AnchoredEffect;

    void buildAnchors(VideoContext& context, EffectBase& effect, int width, int height) override;
    void onAnchorDrag(Anchor::AnchorEvent& event) override;
    void onAnchorCommand(Anchor::AnchorEvent& event) override;
    void setSectionAnchor(VideoContext& context, EffectBase& effect, int pointIndex, uint32_t flags) override;
    // (0, 0, 0, 1) through the object and camera matrices of the view at that frame.
    Float4 getAnchorPoint(VideoContext& context, double frame) override;

    bool displayCenter = false;
    EffectItemNumber* zoomItem = nullptr;
    EffectItemNumber* rotationItem = nullptr;

protected:
    // What the anchors of one frame are built from.
    struct Placement {
        DrawRecord view;
        Matrix4 local; // image points to clip space
        Matrix4 object; // image points to the parent space of the position
        Matrix4 parent; // parent space to clip space
        Float4 position;
    };
    Placement place(VideoContext& context) const;
    // The placement at a section point, with the position items' values at that point
    // (plus the context's position offsets); false when the point has no section.
    bool placeAtSectionPoint(VideoContext& context, int pointIndex, Placement& placement) const;

    void addCurrentAnchor(VideoContext& context, EffectBase& effect, uint32_t flags, int width, int height);
    void addSelectedSectionAnchor(VideoContext& context, EffectBase& effect, int pointIndex, int width, int height);
    // The size item: the input's "サイズ" while it does not move, else the zoom item.
    EffectItemNumber* sizeItem(const VideoContext& context) const;
    bool sizeFrameAllowed(const VideoContext& context, const EffectItemNumber* size) const;
    // The size frame (w × h through the local matrix) or the divided frame as a quadrilateral.
    Anchor::AnchorItem* addFrame(VideoContext& context, EffectBase& effect, int index, uint32_t flags,
        const Placement& placement, float width, float height);
    void resize(Anchor::AnchorEvent& event, const Float4& local);
    // Moves the dragged point onto near snap points of other objects.
    void snap(Anchor::AnchorEvent& event, Float4& local) const;

    // The image size of the frame whose anchors are being built (valid during buildAnchors).
    float buildWidth = 0;
    float buildHeight = 0;
};

} // namespace Effect
