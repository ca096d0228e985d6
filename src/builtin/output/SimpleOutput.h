// "基本出力": a flat output that places the image at whole-pixel offsets with a uniform
// zoom, a transparency and a blend mode, copying it pixel for pixel when untransformed.
#pragma once

#include "effect/core/EffectBase.h"
#include "effect/item/EffectItemGroupLabel.h"
#include "effect/item/EffectItemNumber.h"
#include "effect/item/EffectItemNumberGroup.h"
#include "effect/item/EffectItemSelect.h"
#include "effect/output/OutputShaderEffect.h"

namespace Effect {

class SimpleOutput : public EffectBase, public OutputShaderEffect {
public:
    SimpleOutput();
    std::shared_ptr<EffectBase> createInstance() override;

    DrawRecord getOutputView(RenderContext& section) override;
    void outputVideo(RenderContext& section, Media::RenderBuffer& target, Media::ResourceBuffer& image) override;

    EffectItemGroupLabel label { items, L"描画" };
    EffectItemNumber x { items, L"X", 0, -10000, 10000, 1 };
    EffectItemNumber y { items, L"Y", 0, -10000, 10000, 1 };
    EffectItemNumberGroup group { items, L"Group", { &x, &y }, true };
    EffectItemNumber zoom { items, L"拡大率", 100, 0, 10000, 0.001 };
    EffectItemNumber transparency { items, L"透明度", 0, 0, 100, 0.01 };
    EffectItemSelect blendMode { items, L"合成モード", 0, blendModeList() };
};

} // namespace Effect
