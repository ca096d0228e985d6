// Render::AudioFrameTiming: which samples of a scene's audio belong to which video frame.
#pragma once

#include <cstdint>

namespace Edit {
class Scene;
}

namespace Render {

class AudioFrameTiming {
public:
    // Throws "invalid scene rate." for a rate, scale or audio rate that is not above 0
    // (a damaged project file would otherwise divide by zero).
    AudioFrameTiming(int32_t audioRate, int32_t videoRate, int32_t videoScale);
    explicit AudioFrameTiming(const Edit::Scene& scene);

    // The first sample of frame f, rounded half away from zero; the starts of all frames
    // tile the samples without gaps, so frame lengths vary by one where the rates do not divide.
    int64_t start(int64_t frame) const;
    int32_t count(int64_t frame) const { return static_cast<int32_t>(start(frame + 1) - start(frame)); }
    // The frame holding the first sample of one-second block k.
    int64_t blockFirstFrame(int64_t block) const;
    int32_t audioRate() const { return audioRate_; }

private:
    int32_t audioRate_;
    int32_t videoRate_;
    int32_t videoScale_;
};

} // namespace Render
