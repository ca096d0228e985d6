// The three-dimensional drawing output: places the object's image by its position,
// centre, rotation, zoom, aspect, transparency and blend mode, and shows the anchors
// that move it.
#pragma once

#include <memory>

#include "effect/anchor/MoveEffect.h"
#include "effect/item/EffectItemGroupLabel.h"
#include "effect/item/EffectItemNumber.h"
#include "effect/item/EffectItemNumberGroup.h"
#include "effect/item/EffectItemSelect.h"
#include "effect/output/OutputShaderEffect.h"

namespace Effect {

class BasicOutput : public MoveEffect, public OutputShaderEffect {
public:
    // mediaKind is stored as both the media byte and the kind byte.
    BasicOutput(const wchar_t* name, uint8_t mediaKind);

    DrawRecord getOutputView(RenderContext& section) override;
    // The pixel-exact copy when the context allows it, else the full object draw.
    void outputVideo(RenderContext& section, Media::RenderBuffer& target, Media::ResourceBuffer& image) override;

    EffectItemGroupLabel label { items, L"描画" };
    EffectItemNumber x { items, L"X", 0, -100000, 100000, 0.01 };
    EffectItemNumber y { items, L"Y", 0, -100000, 100000, 0.01 };
    EffectItemNumber z { items, L"Z", 0, -100000, 100000, 0.01 };
    EffectItemNumberGroup group { items, L"Group", { &x, &y, &z }, true };
    EffectItemNumber centerX { items, L"中心X", 0, -5000, 5000, 0.01 };
    EffectItemNumber centerY { items, L"中心Y", 0, -5000, 5000, 0.01 };
    EffectItemNumber centerZ { items, L"中心Z", 0, -5000, 5000, 0.01 };
    EffectItemNumber rotationX { items, L"X軸回転", 0, -3600, 3600, 0.01 };
    EffectItemNumber rotationY { items, L"Y軸回転", 0, -3600, 3600, 0.01 };
    EffectItemNumber rotationZ { items, L"Z軸回転", 0, -3600, 3600, 0.01 };
    EffectItemNumber zoom { items, L"拡大率", 100, 0, 10000, 0.001 };
    EffectItemNumber aspect { items, L"縦横比", 0, -100, 100, 0.001 };
    EffectItemNumber transparency { items, L"透明度", 0, 0, 100, 0.01 };
    EffectItemSelect blendMode { items, L"合成モード", 0, blendModeList() };
};

// "標準描画": the output of video objects.
class VideoOutput : public BasicOutput {
public:
    VideoOutput();
    std::shared_ptr<EffectBase> createInstance() override;
};

} // namespace Effect
