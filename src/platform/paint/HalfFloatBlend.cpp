// Platform::Paint::HalfFloatBlend: AVX2 with F16C where the processor has them, chosen at
// run time (the build targets plain x86-64). No fused multiply-add: QPainter rounds the
// product before the sum, and so does this.
#include "platform/paint/HalfFloatBlend.h"

#if defined(__x86_64__) || defined(__i386__)
#include <cpuid.h>
#include <immintrin.h>
#define VETREL2_HALF_BLEND 1
#endif

namespace Platform::Paint {

#ifdef VETREL2_HALF_BLEND

namespace {

__attribute__((target("avx2,f16c"))) void blendRows(uint16_t* target, const uint16_t* source, size_t pixels)
{
    // Two pixels per 256-bit register, one in each half; alpha is lane 3 of each half.
    const __m256 one = _mm256_set1_ps(1.0f);
    size_t i = 0;
    for (; i + 2 <= pixels; i += 2) {
        const __m256 s = _mm256_cvtph_ps(_mm_loadu_si128(reinterpret_cast<const __m128i*>(source + i * 4)));
        const __m256 d = _mm256_cvtph_ps(_mm_loadu_si128(reinterpret_cast<const __m128i*>(target + i * 4)));
        const __m256 alpha = _mm256_shuffle_ps(s, s, _MM_SHUFFLE(3, 3, 3, 3));
        const __m256 result = _mm256_add_ps(s, _mm256_mul_ps(d, _mm256_sub_ps(one, alpha)));
        _mm_storeu_si128(
            reinterpret_cast<__m128i*>(target + i * 4), _mm256_cvtps_ph(result, _MM_FROUND_TO_NEAREST_INT));
    }
    if (i < pixels) {
        const __m128 s = _mm_cvtph_ps(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(source + i * 4)));
        const __m128 d = _mm_cvtph_ps(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(target + i * 4)));
        const __m128 alpha = _mm_shuffle_ps(s, s, _MM_SHUFFLE(3, 3, 3, 3));
        const __m128 result = _mm_add_ps(s, _mm_mul_ps(d, _mm_sub_ps(_mm_set1_ps(1.0f), alpha)));
        _mm_storel_epi64(reinterpret_cast<__m128i*>(target + i * 4), _mm_cvtps_ph(result, _MM_FROUND_TO_NEAREST_INT));
    }
}

} // namespace

bool HalfFloatBlend::available()
{
    // F16C from the processor's own feature bits: not every compiler's
    // __builtin_cpu_supports knows its name. AVX2's check covers the system saving the
    // wide registers, which F16C needs too.
    static const bool supported = [] {
        unsigned a = 0, b = 0, c = 0, d = 0;
        return __builtin_cpu_supports("avx2") && __get_cpuid(1, &a, &b, &c, &d) && (c & bit_F16C) != 0;
    }();
    return supported;
}

void HalfFloatBlend::blend(uint16_t* target, const uint16_t* source, size_t pixels)
{
    if (available())
        blendRows(target, source, pixels);
}

#else

bool HalfFloatBlend::available() { return false; }
void HalfFloatBlend::blend(uint16_t*, const uint16_t*, size_t) { }

#endif

} // namespace Platform::Paint
