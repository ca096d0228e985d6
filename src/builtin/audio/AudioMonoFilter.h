// "モノラル化": mixes the two channels into one signal, with a weight towards one side.
#pragma once

#include "builtin/common/BuiltinEffect.h"
#include "effect/item/EffectItemNumber.h"

namespace Effect {

class AudioMonoFilter : public BuiltinEffect<AudioMonoFilter> {
public:
    AudioMonoFilter();
    std::unique_ptr<Media::AudioBuffer> filterAudio(
        RenderContext& section, std::unique_ptr<Media::AudioBuffer> audio) override;

    EffectItemNumber ratio { items, L"比率", 0, -100, 100, 0.01 };
};

} // namespace Effect
