// A planar float audio block built from interleaved file data, as the audio cache keeps it.
#pragma once

#include <vector>

#include "media/AudioBuffer.h"

namespace Media {

struct RawAudioData;

class AudioBlockBuffer : public AudioBuffer {
public:
    AudioBlockBuffer() = default;
    // Decodes float (mono or stereo) and 16- or 24-bit PCM (mono or stereo); mono PCM
    // becomes two equal channels. Any other format logs a warning and leaves an
    // empty stereo block.
    explicit AudioBlockBuffer(const RawAudioData& raw);

    // min(count, 1024) banded levels in 0 … 32767 (see AudioSpectrum.h).
    std::vector<float> getSpectrum(int count) const;
    // The 1024 Fourier magnitudes of the mono sum.
    std::vector<float> getFourier() const;
};

} // namespace Media
