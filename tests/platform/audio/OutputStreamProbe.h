// What tests read of a sound stream: the rate it opened the device at.
#pragma once

#include <cstdint>

#include "platform/audio/OutputStream.h"

namespace Platform::Audio {

struct OutputStreamProbe {
    static uint32_t sampleRate(const OutputStream& stream) { return stream.sampleRate_; }
};

} // namespace Platform::Audio
