// A planar float audio block built from interleaved file data, as the audio cache keeps it.
#pragma once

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
};

} // namespace Media
