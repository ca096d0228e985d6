// The channels are summed, not averaged: at ratio 0 a centred sound keeps its loudness per side.
#include "builtin/audio/AudioMonoFilter.h"

#include <cmath>

#include "media/AudioBuffer.h"

namespace Effect {

AudioMonoFilter::AudioMonoFilter()
    : BuiltinEffect(L"モノラル化", typeFilter, mediaAudio, mediaAudio, L"音声効果")
{
}

std::unique_ptr<Media::AudioBuffer> AudioMonoFilter::filterAudio(
    RenderContext& section, std::unique_ptr<Media::AudioBuffer> audio)
{
    if (!audio || audio->samples() <= 0)
        return audio;
    const float r = static_cast<float>(ratio.getValue(section) / 100);
    const float wl = r > 0 ? 1 - r : 1.0f;
    const float wr = r < 0 ? 1 + r : 1.0f;
    float* l = audio->left();
    float* rr = audio->right();
    for (int i = 0; i < audio->samples(); ++i) {
        const float m = std::fma(wl, l[i], wr * rr[i]);
        l[i] = m;
        rr[i] = m;
    }
    return audio;
}

} // namespace Effect
