// "拡大率": scales the object by a zoom and by one factor per axis.
#pragma once

#include "builtin/common/PlacementFilter.h"
#include "effect/item/EffectItemNumber.h"

namespace Effect {

class BasicScale : public PlacementFilter<BasicScale> {
public:
    BasicScale();
    void changeRecord(RenderContext& section, DrawRecord& record) override;

    EffectItemNumber zoom { items, L"拡大率", 100, 0, 10000, 0.001 };
    EffectItemNumber x { items, L"X", 100, 0, 10000, 0.001 };
    EffectItemNumber y { items, L"Y", 100, 0, 10000, 0.001 };
    EffectItemNumber z { items, L"Z", 100, 0, 10000, 0.001 };
};

} // namespace Effect
