// "パーティクル出力": draws the object's image as a stream of particles emitted from the
// object's position at a fixed rate. Every particle is recomputed at each frame from the
// item values at its emission time and a random sequence seeded by its number, so any
// frame renders on its own, in any order, and always looks the same.
#pragma once

#include <memory>

#include "effect/anchor/MoveEffect.h"
#include "effect/item/EffectItemCheck.h"
#include "effect/item/EffectItemGroupLabel.h"
#include "effect/item/EffectItemNumber.h"
#include "effect/item/EffectItemNumberGroup.h"
#include "effect/item/EffectItemSelect.h"
#include "effect/output/OutputShaderEffect.h"

namespace Media {
class VertexList;
}

namespace Effect {

class ParticleOutput : public MoveEffect, public OutputShaderEffect {
public:
    // At most this many particles are drawn in one frame.
    static constexpr int maxParticles = 10000;

    ParticleOutput();
    std::shared_ptr<EffectBase> createInstance() override;
    EffectDefine* getDefaultInputEffect() override;

    DrawRecord getOutputView(RenderContext& section) override;
    void outputVideo(RenderContext& section, Media::RenderBuffer& target, Media::ResourceBuffer& image) override;

    // The particles of the section's frame appended to a new empty list of source's class,
    // positioned relative to the emitter offset of the section's frame; null when the
    // rate is 0.
    std::shared_ptr<Media::VertexList> buildParticles(RenderContext& section, const Media::VertexList& source);

    EffectItemGroupLabel label { items, L"パーティクル" };
    EffectItemNumber x { items, L"X", 0, -100000, 100000, 0.01 };
    EffectItemNumber y { items, L"Y", 0, -100000, 100000, 0.01 };
    EffectItemNumber z { items, L"Z", 0, -100000, 100000, 0.01 };
    EffectItemNumberGroup group { items, L"Group", { &x, &y, &z }, true };
    EffectItemNumber rate { items, L"出力頻度", 20, 0, 500, 0.1 };
    EffectItemNumber speed { items, L"出力速度", 400, 0, 20000, 0.1 };
    EffectItemNumber acceleration { items, L"加速度", 0, -20000, 20000, 0.1 };
    EffectItemNumber direction { items, L"出力方向", 0, -3600, 3600, 0.01 };
    EffectItemNumber spread { items, L"拡散角度", 30, 0, 360, 0.01 };
    EffectItemNumber transparency { items, L"透過率", 0, 0, 100, 0.01 };
    EffectItemNumber transparencySpeed { items, L"透過速度", 0, -200, 200, 0.01 };
    EffectItemNumber zoom { items, L"拡大率", 100, 0, 10000, 0.001 };
    EffectItemNumber zoomSpeed { items, L"拡大速度", 0, -1000, 1000, 0.001 };
    EffectItemNumber rotation { items, L"回転角", 0, -3600, 3600, 0.01 };
    EffectItemNumber rotationSpeed { items, L"回転速度", 0, -10, 10, 0.01 };
    EffectItemNumber gravity { items, L"重力", 0, -2000, 2000, 0.01 };
    EffectItemNumber lifetime { items, L"生存時間", 0, 0, 600, 0.1 };
    EffectItemNumber endAdjust { items, L"出力終了調整", 0, 0, 600, 0.1 };
    EffectItemSelect blendMode { items, L"合成モード", 0, blendModeList() };
    EffectItemCheck randomPath { items, L"移動範囲の座標からランダムに出力", false };
    EffectItemCheck directionAlongPath { items, L"出力方向の基準を移動方向にする", false };
    EffectItemCheck rotationAlongPath { items, L"回転角の基準を移動方向にする", false };
    EffectItemCheck random3D { items, L"3Dランダム回転", false };

private:
    // Appends particle n, emitted at frame emitted and now age seconds old, to list.
    void addParticle(RenderContext& section, int64_t key, int n, double emitted, double age,
        const Media::VertexList& source, Media::VertexList& list);
};

} // namespace Effect
