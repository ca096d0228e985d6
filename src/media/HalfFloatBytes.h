// Media::HalfFloatBytes: channels of 16-bit floats as 8-bit unsigned ones, computed on
// the CPU exactly as the GPU stores them into an 8-bit target: limited to 0 .. 1, times
// 255 and rounded to the nearest (a tie to the even value); NaN gives 0.
#pragma once

#include <cstddef>
#include <cstdint>

namespace Media {

class HalfFloatBytes {
public:
    // count pixels of R, G, B, A halves as B, G, R, 255 bytes: the working format's
    // colour made opaque, as an export without alpha stores it.
    static void toOpaqueBgrx(const uint16_t* source, uint8_t* destination, size_t count);
    // The same as B, G, R bytes, three a pixel: the rows of a 24-bit bitmap.
    static void toOpaqueBgr(const uint16_t* source, uint8_t* destination, size_t count);
};

} // namespace Media
