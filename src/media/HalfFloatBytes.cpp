#include "media/HalfFloatBytes.h"

#include <array>
#include <cmath>

#include "platform/paint/HalfFloatBlend.h"

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#define VETREL2_HALF_BYTES 1
#endif

namespace Media {

namespace {

float halfToFloat(uint16_t half)
{
    const int exponent = (half >> 10) & 0x1f;
    const int fraction = half & 0x3ff;
    float magnitude;
    if (exponent == 0)
        magnitude = std::ldexp(static_cast<float>(fraction), -24); // subnormal
    else if (exponent == 0x1f)
        magnitude = fraction != 0 ? NAN : INFINITY;
    else
        magnitude = std::ldexp(static_cast<float>(fraction | 0x400), exponent - 25);
    return (half & 0x8000) != 0 ? -magnitude : magnitude;
}

// Every half's byte: 64 KiB, so that a frame converts with three look-ups a pixel.
const std::array<uint8_t, 65536>& byteTable()
{
    static const std::array<uint8_t, 65536> table = [] {
        std::array<uint8_t, 65536> bytes {};
        for (uint32_t half = 0; half < bytes.size(); ++half) {
            const float value = halfToFloat(static_cast<uint16_t>(half));
            // NaN fails both comparisons and stays 0.
            const float limited = value > 1 ? 1 : value > 0 ? value : 0;
            bytes[half] = static_cast<uint8_t>(std::nearbyint(limited * 255.0f));
        }
        return bytes;
    }();
    return table;
}

#ifdef VETREL2_HALF_BYTES

// Two pixels of halves as B, G, R, A values 0 … 255 in 32-bit lanes, the same as the
// table's: max with 0 first (a NaN gives its second operand, 0), then min with 1, times
// 255 in single precision, and the conversion rounds to the nearest, a tie to the even value.
__attribute__((target("avx2,f16c"))) inline __m256i twoPixels(const uint16_t* halves)
{
    __m256 v = _mm256_cvtph_ps(_mm_loadu_si128(reinterpret_cast<const __m128i*>(halves)));
    v = _mm256_permute_ps(v, _MM_SHUFFLE(3, 0, 1, 2)); // R, G, B, A to B, G, R, A
    v = _mm256_min_ps(_mm256_max_ps(v, _mm256_setzero_ps()), _mm256_set1_ps(1.0f));
    return _mm256_cvtps_epi32(_mm256_mul_ps(v, _mm256_set1_ps(255.0f)));
}

// Four pixels a step with the processor's half conversion; returns the pixels done, the
// table does the rest.
// Four pixels from source + i × 4 halves as B, G, R, A bytes.
__attribute__((target("avx2,f16c"))) inline __m128i fourPixels(const uint16_t* halves)
{
    // After the packs below the four pixels sit in 32-bit lanes 0, 4, 1, 5.
    const __m256i order = _mm256_setr_epi32(0, 4, 1, 5, 2, 6, 3, 7);
    const __m256i words = _mm256_packus_epi32(twoPixels(halves), twoPixels(halves + 8));
    return _mm256_castsi256_si128(_mm256_permutevar8x32_epi32(_mm256_packus_epi16(words, words), order));
}

__attribute__((target("avx2,f16c"))) size_t toOpaqueBgrxWide(const uint16_t* source, uint8_t* destination, size_t count)
{
    const __m128i opaque = _mm_set1_epi32(int(0xff000000u));
    size_t i = 0;
    for (; i + 4 <= count; i += 4)
        _mm_storeu_si128(
            reinterpret_cast<__m128i*>(destination + i * 4), _mm_or_si128(fourPixels(source + i * 4), opaque));
    return i;
}

// The same as three bytes a pixel. Each store writes 16 bytes for the 12 of its four
// pixels; the next store overwrites the other 4, and the loop stops while the store
// still ends inside the destination's count pixels.
__attribute__((target("avx2,f16c"))) size_t toOpaqueBgrWide(const uint16_t* source, uint8_t* destination, size_t count)
{
    const __m128i dropFourth = _mm_setr_epi8(0, 1, 2, 4, 5, 6, 8, 9, 10, 12, 13, 14, -1, -1, -1, -1);
    size_t i = 0;
    for (; i + 6 <= count; i += 4)
        _mm_storeu_si128(
            reinterpret_cast<__m128i*>(destination + i * 3), _mm_shuffle_epi8(fourPixels(source + i * 4), dropFourth));
    return i;
}

#endif

// count pixels as B, G, R bytes and, with four bytes a pixel, 255: the wide form takes
// what it can when the processor has it, the table the rest.
template <size_t bytes> void toOpaque(const uint16_t* source, uint8_t* destination, size_t count)
{
#ifdef VETREL2_HALF_BYTES
    if (Platform::Paint::HalfFloatBlend::available()) {
        const size_t done
            = bytes == 4 ? toOpaqueBgrxWide(source, destination, count) : toOpaqueBgrWide(source, destination, count);
        source += done * 4;
        destination += done * bytes;
        count -= done;
    }
#endif
    const auto& table = byteTable();
    for (size_t i = 0; i < count; ++i, source += 4, destination += bytes) {
        destination[0] = table[source[2]];
        destination[1] = table[source[1]];
        destination[2] = table[source[0]];
        if constexpr (bytes == 4)
            destination[3] = 255;
    }
}

} // namespace

void HalfFloatBytes::toOpaqueBgrx(const uint16_t* source, uint8_t* destination, size_t count)
{
    toOpaque<4>(source, destination, count);
}

void HalfFloatBytes::toOpaqueBgr(const uint16_t* source, uint8_t* destination, size_t count)
{
    toOpaque<3>(source, destination, count);
}

} // namespace Media
