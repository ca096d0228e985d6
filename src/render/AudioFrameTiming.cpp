// Render::AudioFrameTiming.
#include "render/AudioFrameTiming.h"

#include <cmath>

#include "edit/Scene.h"
#include "foundation/Exception.h"

namespace Render {

// Maps a scene's video frames to audio samples and back, with the three rates checked once at
// construction so that later divisions have a positive divisor.
AudioFrameTiming::AudioFrameTiming(int32_t audioRate, int32_t videoRate, int32_t videoScale)
    : audioRate_(audioRate)
    , videoRate_(videoRate)
    , videoScale_(videoScale)
{
    if (audioRate <= 0 || videoRate <= 0 || videoScale <= 0)
        throw System::Exception("Render::AudioFrameTiming::AudioFrameTiming", "invalid scene rate.",
            L"audio rate = %d, video rate = %d, video scale = %d", audioRate, videoRate, videoScale);
}

AudioFrameTiming::AudioFrameTiming(const Edit::Scene& scene)
    : AudioFrameTiming(scene.audioRate, scene.videoRate, scene.videoScale)
{
}

int64_t AudioFrameTiming::start(int64_t frame) const
{
    // At 48000 Hz and 30000/1001 frames per second, frame 1 starts at 1601.6, so 1602, and frame 2
    // at 3203.2, so 3203; frame 1 then has 1601 samples.
    return std::llround(static_cast<double>(audioRate_) * static_cast<double>(frame) * videoScale_ / videoRate_);
}

int64_t AudioFrameTiming::blockFirstFrame(int64_t block) const
{
    const int64_t blockStart = block * audioRate_;
    // The division truncates: block 1 at 30000/1001 gives 29.97, so frame 29.
    return blockStart * videoRate_ / (static_cast<int64_t>(videoScale_) * audioRate_);
}

} // namespace Render
