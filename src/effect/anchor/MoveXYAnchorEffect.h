// Anchor-bearing effects whose anchors move a point of the image in X and Y (filters
// that work around a point): the current point, one per section point and the path.
#pragma once

#include "effect/anchor/AnchoredEffect.h"

namespace Effect {

class MoveXYAnchorEffect : public AnchoredEffect {
public:
    using AnchoredEffect::AnchoredEffect;

    void buildAnchors(VideoContext& context, EffectBase& effect, int width, int height) override;
    void onAnchorDrag(Anchor::AnchorEvent& event) override;
    // Key commands change nothing here.
    void onAnchorCommand(Anchor::AnchorEvent& event) override;
    void setCurrentAnchor(VideoContext& context, EffectBase& effect, int index, uint32_t flags) override;
    void setSectionAnchor(VideoContext& context, EffectBase& effect, int pointIndex, uint32_t flags) override;
    Float4 getAnchorPoint(VideoContext& context, double frame) override;

    // Adds the drag's local offset to the position items at the anchor's index and
    // moves the anchor's current point (its z stays). Shared with the X, Y, Z family.
    static void dragPosition(const std::vector<EffectItemNumber*>& items, Anchor::AnchorEvent& event);

protected:
    // The matrix that takes the image's local points to clip space at the context's frame.
    Matrix4 localMatrix(VideoContext& context) const;
};

} // namespace Effect
