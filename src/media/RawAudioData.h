// Interleaved samples as a file reader produced them, the source of a cached audio block.
#pragma once

#include <cstdint>

#include "media/AlignedBuffer.h"

namespace Media {

struct RawAudioData {
    System::AlignedBuffer bytes; // size() is the byte count of the samples
    uint32_t formatTag = 0; // WAVE format tag: 1 PCM, 3 IEEE float
    uint32_t samples = 0;
    uint32_t bitsPerSample = 0;
    uint32_t channels = 0;
};

} // namespace Media
