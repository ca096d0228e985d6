// Effect::TimeControl ("時間制御(オブジェクト)"): re-times the layers it covers. While the
// walk renders them, their frame is the one its 位置 value picks on its own span, so
// they can be frozen, slowed, reversed, repeated or played with dropped frames.
#pragma once

#include "builtin/common/BuiltinEffect.h"
#include "effect/item/EffectItemInteger.h"
#include "effect/item/EffectItemLayerRange.h"
#include "effect/item/EffectItemNumber.h"

namespace Effect {

class TimeControl : public BuiltinEffect<TimeControl> {
public:
    TimeControl();

    // Walking thread: the section's frame (and, for audio, its samples) become the mapped ones.
    void preInputVideo(RenderContext& section) override;
    void preInputAudio(RenderContext& section) override;
    EffectItemLayerRange& getLayerRange() override { return layerRange; }

    // The frame (with a fraction) that the section's frame shows: repeat runs the 位置
    // movement that many times over the span, drop holds every drop-th frame.
    double mapTime(const RenderContext& section, int repeat, int drop) const;

    EffectItemNumber position { items, L"位置", 0, 0, 100, 0.001 };
    EffectItemInteger repeat { items, L"繰り返し", 1, 1, 100 };
    EffectItemInteger drop { items, L"コマ落ち", 1, 1, 100 };
    EffectItemLayerRange layerRange { items, L"対象レイヤー数", 0, 0, 1000 };
};

} // namespace Effect
