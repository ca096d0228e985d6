// The 40-byte device-independent bitmap header in which AVI streams, codecs, the
// clipboard and plug-ins describe a frame.
#pragma once

#include <cstdint>

namespace Media {

struct BitmapHeader {
    uint32_t size = 40;
    int32_t width = 0;
    int32_t height = 0; // positive: rows stored bottom-up
    uint16_t planes = 1;
    uint16_t bitCount = 0;
    uint32_t compression = 0; // 0 = plain RGB, otherwise a four-character code
    uint32_t sizeImage = 0;
    int32_t xPelsPerMeter = 0;
    int32_t yPelsPerMeter = 0;
    uint32_t clrUsed = 0;
    uint32_t clrImportant = 0;

    // "YUY2" and the like, first character in the lowest byte as the files store it.
    static constexpr uint32_t fourCC(const char (&code)[5])
    {
        return uint32_t(uint8_t(code[0])) | uint32_t(uint8_t(code[1])) << 8 | uint32_t(uint8_t(code[2])) << 16
            | uint32_t(uint8_t(code[3])) << 24;
    }

    // Bytes of one stored row: width × bits / 8 rounded up to a multiple of 4.
    static constexpr uint32_t rowBytes(uint32_t width, uint32_t bitCount)
    {
        return uint32_t((uint64_t(width) * bitCount / 8 + 3) & ~uint64_t(3));
    }
};
static_assert(sizeof(BitmapHeader) == 40);

} // namespace Media
