// What tests read of the sound output: the rate its stream is open at.
#pragma once

#include <cstdint>

#include "media/XAudio2Service.h"

namespace Media {

struct XAudio2ServiceProbe {
    static uint32_t sampleRate(const XAudio2Service& service) { return service.sampleRate_; }
};

} // namespace Media
