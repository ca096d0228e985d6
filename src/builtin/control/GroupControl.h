// Effect::GroupControl ("グループ制御"): one 3-D transform shared by the objects of the
// layers it covers; nested groups compose, the outermost one gives the perspective.
#pragma once

#include "builtin/common/BuiltinEffect.h"
#include "effect/anchor/MoveEffect.h"
#include "effect/core/Matrix4.h"
#include "effect/item/EffectItemLayerRange.h"
#include "effect/item/EffectItemNumber.h"
#include "effect/item/EffectItemNumberGroup.h"

namespace Effect {

class GroupControl : public BuiltinEffect<GroupControl, MoveEffect> {
public:
    GroupControl();

    // Fills the pass's view of this group at the section's frame (object worker).
    void controlVideo(RenderContext& section) override;
    EffectItemLayerRange& getLayerRange() override { return layerRange; }
    DrawRecord getOutputView(RenderContext& section) override;

    // G = Rz · Ry · Rx · S · T at the section's frame (row vectors).
    Matrix4 groupMatrix(const RenderContext& section) const;
    // Scale 100, Z 0 and no rotation; X and Y do not matter.
    bool isFlat(const RenderContext& section) const;

    EffectItemNumber x { items, L"X", 0, -100000, 100000, 0.01 };
    EffectItemNumber y { items, L"Y", 0, -100000, 100000, 0.01 };
    EffectItemNumber z { items, L"Z", 0, -100000, 100000, 0.01 };
    EffectItemNumberGroup group { items, L"Group", { &x, &y, &z }, true };
    EffectItemNumber rotationX { items, L"X軸回転", 0, -3600, 3600, 0.01 };
    EffectItemNumber rotationY { items, L"Y軸回転", 0, -3600, 3600, 0.01 };
    EffectItemNumber rotationZ { items, L"Z軸回転", 0, -3600, 3600, 0.01 };
    EffectItemNumber scale { items, L"拡大率", 100, 0, 10000, 0.001 };
    EffectItemLayerRange layerRange { items, L"対象レイヤー数", 0, 0, 1000 };
};

} // namespace Effect
