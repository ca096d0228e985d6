// Interleaved audio (16-bit PCM or 32-bit float) as handed to writers, plug-ins and scripts.
#pragma once

#include <cstdint>

#include "media/AlignedBuffer.h"

namespace Media {

struct RawAudioBuffer {
    System::AlignedBuffer bytes;
    uint32_t samples = 0; // sample frames held
    uint32_t blockAlign = 0; // bytes per sample frame
    uint32_t formatTag = 0; // WAVE format tag: 1 PCM, 3 IEEE float
    uint32_t bitsPerSample = 0;
    uint32_t channels = 0;
};

} // namespace Media
