// "音量フェード": fades the object's sound in at its start and out at its end.
#pragma once

#include "builtin/common/BuiltinEffect.h"
#include "effect/item/EffectItemNumber.h"

namespace Effect {

class AudioFadeFilter : public BuiltinEffect<AudioFadeFilter> {
public:
    AudioFadeFilter();
    std::unique_ptr<Media::AudioBuffer> filterAudio(
        RenderContext& section, std::unique_ptr<Media::AudioBuffer> audio) override;

    // The gains at the first sample of a frame and one frame later, for an object of
    // `length` seconds at `t` seconds in, frames of dt seconds.
    static std::pair<float, float> fadeGains(double fadeIn, double fadeOut, double t, double length, double dt);

    EffectItemNumber fadeIn { items, L"イン", 0.5, 0, 10, 0.01 };
    EffectItemNumber fadeOut { items, L"アウト", 0.5, 0, 10, 0.01 };
};

} // namespace Effect
