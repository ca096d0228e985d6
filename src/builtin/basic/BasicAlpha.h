// "透明度": makes the object more transparent.
#pragma once

#include "builtin/common/PlacementFilter.h"
#include "effect/item/EffectItemNumber.h"

namespace Effect {

class BasicAlpha : public PlacementFilter<BasicAlpha> {
public:
    BasicAlpha();
    void changeRecord(RenderContext& section, DrawRecord& record) override;

    EffectItemNumber transparency { items, L"透明度", 0, 0, 100, 0.01 };
};

} // namespace Effect
