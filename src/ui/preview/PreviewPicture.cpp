// Four pixels at a time where the processor has SSE2: each pixel's alpha spread over its
// four bytes, then a byte-wise minimum, which leaves the alpha itself as it is.
#include "ui/preview/PreviewPicture.h"

#include <algorithm>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace Component {

namespace {

#if defined(__SSE2__)
inline __m128i alphaInEveryByte(__m128i pixels)
{
    const __m128i alpha = _mm_srli_epi32(pixels, 24);
    return _mm_or_si128(_mm_or_si128(alpha, _mm_slli_epi32(alpha, 8)),
        _mm_or_si128(_mm_slli_epi32(alpha, 16), _mm_slli_epi32(alpha, 24)));
}
#endif

// The pixels of one row done four at a time; the rest go byte by byte.
uint32_t limitRow(const uint8_t* source, uint8_t* destination, uint32_t width, bool& above)
{
    uint32_t x = 0;
#if defined(__SSE2__)
    __m128i changed = _mm_setzero_si128();
    for (; x + 4 <= width; x += 4) {
        const __m128i pixels = _mm_loadu_si128(reinterpret_cast<const __m128i*>(source + 4 * x));
        const __m128i limited = _mm_min_epu8(pixels, alphaInEveryByte(pixels));
        changed = _mm_or_si128(changed, _mm_xor_si128(pixels, limited));
        if (destination)
            _mm_storeu_si128(reinterpret_cast<__m128i*>(destination + 4 * x), limited);
    }
    above = above || _mm_movemask_epi8(_mm_cmpeq_epi8(changed, _mm_setzero_si128())) != 0xffff;
#endif
    for (; x < width; ++x) {
        const uint8_t* p = source + 4 * x;
        const uint8_t a = p[3];
        above = above || p[0] > a || p[1] > a || p[2] > a;
        if (destination)
            for (int c = 0; c < 4; ++c)
                destination[4 * x + c] = std::min(p[c], a);
    }
    return x;
}

} // namespace

bool PreviewPicture::colourAboveAlpha(const uint8_t* pixels, size_t pitch, uint32_t width, uint32_t height)
{
    bool above = false;
    for (uint32_t y = 0; y < height && !above; ++y)
        limitRow(pixels + y * pitch, nullptr, width, above);
    return above;
}

void PreviewPicture::copyLimitedToAlpha(const uint8_t* source, size_t sourcePitch, uint8_t* destination,
    size_t destinationPitch, uint32_t width, uint32_t height)
{
    bool above = false;
    for (uint32_t y = 0; y < height; ++y)
        limitRow(source + y * sourcePitch, destination + y * destinationPitch, width, above);
}

} // namespace Component
