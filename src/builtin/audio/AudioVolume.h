// "音量調整": volume and balance of the object's sound, applied as gains of its output.
#pragma once

#include "builtin/common/BuiltinEffect.h"
#include "effect/item/EffectItemNumber.h"

namespace Effect {

class AudioVolume : public BuiltinEffect<AudioVolume> {
public:
    AudioVolume();
    std::unique_ptr<Media::AudioBuffer> filterAudio(
        RenderContext& section, std::unique_ptr<Media::AudioBuffer> audio) override;

    EffectItemNumber volume { items, L"音量", 100, 0, 1000, 0.01 };
    EffectItemNumber balance { items, L"左右", 0, -100, 100, 0.01 };
};

} // namespace Effect
