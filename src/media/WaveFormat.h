// The leading fields of a stored WAVE format block (18 bytes with the size of the
// codec's own data that may follow).
#pragma once

#include <cstdint>
#include <cstring>

namespace Media {

struct WaveFormat {
    uint16_t formatTag = 0; // 1 PCM, 3 IEEE float, anything else compressed
    uint16_t channels = 0;
    uint32_t samplesPerSec = 0;
    uint32_t avgBytesPerSec = 0;
    uint16_t blockAlign = 0;
    uint16_t bitsPerSample = 0;
    uint16_t extraSize = 0;

    static constexpr uint16_t extensible = 0xFFFE;
    // The highest sample rate accepted from a file. Every read hands out one second of
    // samples whatever the file holds, so an absurd rate would allocate gigabytes.
    static constexpr uint32_t maxSampleRate = 768000;

    // The fields of a stored block; a block shorter than 18 bytes leaves the missing
    // fields 0 (callers refuse a block shorter than 16 bytes before this). An
    // extensible block reports the tag of its sub-format (which begins with it), so 24-bit
    // and multi-channel PCM read as the PCM they are.
    static WaveFormat read(const void* bytes, uint32_t size)
    {
        uint8_t stored[26] = {};
        std::memcpy(stored, bytes, size < 26 ? size : 26);
        const auto u16 = [&](int at) { return uint16_t(stored[at] | stored[at + 1] << 8); };
        const auto u32 = [&](int at) { return uint32_t(u16(at)) | uint32_t(u16(at + 2)) << 16; };
        WaveFormat format;
        format.formatTag = u16(0);
        format.channels = u16(2);
        format.samplesPerSec = u32(4);
        format.avgBytesPerSec = u32(8);
        format.blockAlign = u16(12);
        format.bitsPerSample = u16(14);
        format.extraSize = u16(16);
        if (format.formatTag == extensible && size >= 26 && format.extraSize >= 22)
            format.formatTag = u16(24);
        return format;
    }
};

} // namespace Media
