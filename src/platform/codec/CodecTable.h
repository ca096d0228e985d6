// Which decoder of the codec library reads a stream, by its four-character code (video)
// or its WAVE format tag (audio).
#pragma once

#include <cstdint>

namespace Platform::Codec {

class CodecTable {
public:
    // The decoder id for a video code (case-insensitive), or 0 when none is known.
    static int videoCodec(uint32_t fourCC);
    // The code with its letters a-z made capitals, as video codes are compared.
    static uint32_t upperCase(uint32_t fourCC);
    // The decoder id for a WAVE format tag, or 0 when none is known; PCM (1) and
    // IEEE float (3) are never listed: readers take them as they stand.
    static int audioCodec(uint32_t formatTag);
};

} // namespace Platform::Codec
