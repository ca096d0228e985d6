// "座標": moves the object by X, Y and Z, and shows the position anchors that drag it.
#pragma once

#include "builtin/common/PlacementFilter.h"
#include "effect/anchor/MoveXYZAnchorEffect.h"
#include "effect/item/EffectItemNumber.h"
#include "effect/item/EffectItemNumberGroup.h"

namespace Effect {

class BasicMove : public PlacementFilter<BasicMove, MoveXYZAnchorEffect> {
public:
    BasicMove();

    void changeRecord(RenderContext& section, DrawRecord& record) override;

    void buildAnchors(VideoContext& context, EffectBase& effect, int width, int height) override;
    void setCurrentAnchor(VideoContext& context, EffectBase& effect, int index, uint32_t flags) override;
    void setSectionAnchor(VideoContext& context, EffectBase& effect, int pointIndex, uint32_t flags) override;
    Float4 getAnchorPoint(VideoContext& context, double frame) override;

    EffectItemNumber x { items, L"X", 0, -100000, 100000, 0.01 };
    EffectItemNumber y { items, L"Y", 0, -100000, 100000, 0.01 };
    EffectItemNumber z { items, L"Z", 0, -100000, 100000, 0.01 };
    EffectItemNumberGroup group { items, L"Group", { &x, &y, &z }, true };

private:
    // Appends the point anchor at the view's position plus offset (the given values of X, Y, Z).
    Anchor::AnchorItem* addPositionAnchor(
        VideoContext& context, EffectBase& effect, int index, uint32_t flags, const float offset[3]);
};

} // namespace Effect
