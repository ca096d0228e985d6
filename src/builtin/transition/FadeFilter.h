// "フェード": the object fades in after its start and out before its end.
#pragma once

#include "builtin/common/BuiltinEffect.h"
#include "effect/item/EffectItemNumber.h"

namespace Effect {

class FadeFilter : public BuiltinEffect<FadeFilter> {
public:
    // How far an object has appeared: k from 0 (gone) to 1 (whole), and which window
    // decided it last.
    struct Progress {
        enum Window { none, in, out };
        float k = 1;
        Window window = none;
    };
    // The progress at the section's frame with fade-in and fade-out times in seconds:
    // k rises over the first `in` seconds of the object and falls over the last `out`
    // seconds before its last frame; where both windows overlap the smaller k holds.
    static Progress progress(const RenderContext& section, double time, float in, float out);

    FadeFilter();
    // Multiplies the draw record's opacity by the progress; draws nothing.
    std::unique_ptr<Media::ResourceBuffer> filterVideo(
        RenderContext& section, std::unique_ptr<Media::ResourceBuffer> image) override;

    EffectItemNumber fadeIn { items, L"イン", 0.5, 0, 10, 0.01 };
    EffectItemNumber fadeOut { items, L"アウト", 0.5, 0, 10, 0.01 };
};

} // namespace Effect
