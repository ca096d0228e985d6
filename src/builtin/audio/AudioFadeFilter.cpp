// The fade ramps linearly across each frame's block, so consecutive blocks join without steps.
#include "builtin/audio/AudioFadeFilter.h"

#include <algorithm>

#include "edit/Scene.h"
#include "media/AudioBuffer.h"
#include "render/AudioSection.h"

namespace Effect {

namespace {

// Fades a sound by scaling its samples. filterAudio converts the frame's place in the object to
// seconds, fadeGains derives the gains at both ends of the frame, and a straight ramp between them
// is multiplied into the block in place.
float clamp01(double value) { return static_cast<float>(std::clamp(value, 0.0, 1.0)); }

} // namespace

AudioFadeFilter::AudioFadeFilter()
    : BuiltinEffect(L"音量フェード", typeFilter, mediaAudio, mediaAudio, L"音声効果")
{
}

std::pair<float, float> AudioFadeFilter::fadeGains(double in, double out, double t, double length, double dt)
{
    float start = 1.0f;
    float end = 1.0f;
    // With a fade of 0.5 seconds, 0.2 seconds in and frames of 0.1, the gains run from 0.4 to 0.6.
    // A fade of 0 skips the division.
    if (in > 0 && in > t) {
        start = clamp01(t / in);
        end = clamp01((t + dt) / in);
    }
    const double remaining = length - t;
    if (out > 0 && out > remaining) {
        // Where both fades overlap the lower gain wins; they are not multiplied.
        start = std::min(start, clamp01(remaining / out));
        end = std::min(end, clamp01((remaining - dt) / out));
    }
    return { start, end };
}

std::unique_ptr<Media::AudioBuffer> AudioFadeFilter::filterAudio(
    RenderContext& context, std::unique_ptr<Media::AudioBuffer> audio)
{
    auto& section = static_cast<Render::AudioSection&>(context);
    if (!audio || audio->samples() <= 0 || !section.object || section.scene->videoRate <= 0)
        return audio;
    const double secondsPerFrame = static_cast<double>(section.scene->videoScale) / section.scene->videoRate;
    const double t = (section.time - section.object->start) * secondsPerFrame;
    const double length = (section.object->end - section.object->start) * secondsPerFrame;
    // Named values rather than a structured binding: the ramp below captures them.
    const auto gains = fadeGains(fadeIn.getValue(section), fadeOut.getValue(section), t, length, secondsPerFrame);
    const float start = gains.first;
    const float end = gains.second;
    // The exact comparison works because fadeGains leaves both gains at 1 outside the fades.
    if (start == 1.0f && end == 1.0f)
        return audio;
    const int n = audio->samples();
    // Dividing by n stops the last sample one step short of end, which is the next block's first
    // gain: from 0 to 1 over 4 samples gives 0, 0.25, 0.5, 0.75.
    const float step = (end - start) / static_cast<float>(n);
    const auto ramp = [&](float* channel) {
        for (int i = 0; i < n; ++i)
            channel[i] *= start + static_cast<float>(i) * step;
    };
    ramp(audio->left());
    if (audio->channels() == 2)
        ramp(audio->right());
    return audio;
}

} // namespace Effect
