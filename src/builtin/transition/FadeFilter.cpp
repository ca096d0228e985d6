// The fade and the progress it shares with the wipe.
#include "builtin/transition/FadeFilter.h"

#include <algorithm>

#include "effect/context/VideoContext.h"

namespace Effect {

// Converts the current time into a factor k between 0 and 1, which filterVideo multiplies into the
// draw record's opacity while the image passes through unchanged. Without an object or a valid
// frame rate, k stays 1 and nothing fades.
FadeFilter::Progress FadeFilter::progress(const RenderContext& section, double time, float in, float out)
{
    Progress result;
    if (!section.object || section.sceneRate <= 0 || section.sceneScale <= 0)
        return result;
    const double secondsPerFrame = static_cast<double>(section.sceneScale) / section.sceneRate;
    const double start = section.object->start;
    const double elapsed = (time - start - section.frameOffset) * secondsPerFrame;
    const double remaining = (section.object->end - start) * secondsPerFrame - (time - start) * secondsPerFrame;
    // At 30 frames a second with in = 0.5, a time 6 frames after the start has elapsed 0.2 s, so k
    // is 0.4.
    if (in > 0 && in > elapsed) {
        result.k = static_cast<float>(std::clamp(elapsed / in, 0.0, 1.0));
        result.window = Progress::in;
    }
    if (out > 0 && remaining < out) {
        // The smaller k wins, yet window becomes out whenever the out window applies, even if the
        // fade-in set k.
        result.k = std::min(result.k, static_cast<float>(std::clamp(remaining / out, 0.0, 1.0)));
        result.window = Progress::out;
    }
    return result;
}

FadeFilter::FadeFilter()
    : BuiltinEffect(L"フェード", typeFilter, mediaVideo, mediaVideo, L"切り替え効果")
{
}

std::unique_ptr<Media::ResourceBuffer> FadeFilter::filterVideo(
    RenderContext& section, std::unique_ptr<Media::ResourceBuffer> image)
{
    VideoContext& video = VideoContext::of(section);
    const Progress p = progress(section, video.time, static_cast<float>(fadeIn.getValue(section)),
        static_cast<float>(fadeOut.getValue(section)));
    video.drawRecord.alpha *= p.k;
    return image;
}

} // namespace Effect
