// Source-sample arithmetic of the audio cache, exact in 64-bit integers.
#include "foundation/AudioSourcePosition.h"

#include <cmath>

#include "foundation/Exception.h"

namespace Cache {

AudioSourcePosition::AudioSourcePosition(
    int64_t position, uint32_t outputSampleRate, uint32_t sourceSampleRate, double offset, double speed)
{
    // A rate of 0 (a broken file header) would divide by zero below, and a speed
    // whose rate does not fit 32 bits would overflow the sample arithmetic.
    const double scaledRate = std::fabs(static_cast<double>(sourceSampleRate) * speed);
    if (outputSampleRate == 0 || sourceSampleRate == 0 || !std::isfinite(offset) || !(scaledRate <= 4294967295.0))
        throw System::Exception("Cache::AudioSourcePosition::AudioSourcePosition", "audio source position invalid.",
            L"output rate = %u, source rate = %u, offset = %g, speed = %g", outputSampleRate, sourceSampleRate, offset,
            speed);

    const int64_t b = outputSampleRate;
    const int64_t c = sourceSampleRate;
    const int64_t g = speed == 1.0 ? c : std::llround(scaledRate);

    int64_t t = position * g;
    // An offset that reaches before the start of the file starts at its first sample.
    // Without an offset a position before the start stays negative: the reader plays
    // silence there instead of moving the file's start forward.
    if (offset != 0.0) {
        t += std::llround(static_cast<double>(b * c) * offset);
        if (t < 0)
            t = 0;
    }

    // Signed division: a negative position gives a negative sample (and fraction).
    const int64_t q = t / b;
    fraction = static_cast<int>(t % b);
    seconds = static_cast<int>(q / c);
    sampleInSecond = static_cast<int>(q % c);
    outputRate = outputSampleRate;
    sourceRate = sourceSampleRate;
    effectiveRate = static_cast<uint32_t>(g);
    reverse = speed < 0.0;
}

} // namespace Cache
