// "回転": turns the object about its X, Y and Z axes.
#pragma once

#include "builtin/common/PlacementFilter.h"
#include "effect/item/EffectItemNumber.h"

namespace Effect {

class BasicAngle : public PlacementFilter<BasicAngle> {
public:
    BasicAngle();
    void changeRecord(RenderContext& section, DrawRecord& record) override;

    EffectItemNumber x { items, L"X", 0, -3600, 3600, 0.01 };
    EffectItemNumber y { items, L"Y", 0, -3600, 3600, 0.01 };
    EffectItemNumber z { items, L"Z", 0, -3600, 3600, 0.01 };
};

} // namespace Effect
