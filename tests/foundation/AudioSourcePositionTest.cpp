/*
 * Checks how an output position becomes a place in the source audio: whole seconds, samples within
 * the second, and a remainder counted in parts of the output rate. The first test runs a table of
 * positions, rates, offsets and speeds through the constructor and compares each resulting field.
 * The second gives it input that has no valid result and expects an exception with a fixed text.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "foundation/AudioSourcePosition.h"
#include "support/LogCapture.h"

TEST(AudioSourcePosition, Mapping)
{
    struct Case {
        const char* what;
        int64_t position;
        uint32_t outputRate, sourceRate;
        double offset, speed;
        int seconds, sampleInSecond, fraction;
        uint32_t effectiveRate;
        bool reverse;
    };
    // The expected values fit (position * effectiveRate + offset in output samples * sourceRate) /
    // outputRate, divided again by sourceRate for the seconds. For position 1 at 44100 to 48000,
    // 48000 / 44100 gives sample 1 and remainder 3900. The offset is rounded in output samples, so
    // 0.25 s at rate 2 is 0.5, which becomes 1. It isn't scaled by speed, which is why speed 0
    // still gives 2 seconds.
    const Case cases[] = {
        { "one second of output at a higher source rate", 44100, 44100, 48000, 0, 1, 1, 0, 0, 48000, false },
        { "remainder kept as fraction", 1, 44100, 48000, 0, 1, 0, 1, 3900, 48000, false },
        { "half speed consumes half the rate", 48000, 48000, 48000, 0, 0.5, 0, 24000, 0, 24000, false },
        { "reverse keeps the rate", 48000, 48000, 48000, 0, -1, 1, 0, 0, 48000, true },
        { "offset in seconds", 0, 48000, 44100, 1.5, 1, 1, 22050, 0, 44100, false },
        { "offset and position add", 24000, 48000, 44100, 1.5, 1, 2, 0, 0, 44100, false },
        { "offset rounds half away from zero", 0, 2, 1, 0.25, 1, 0, 0, 1, 1, false },
        { "negative offset rounds half away from zero", 2, 2, 1, -0.25, 1, 0, 0, 1, 1, false },
        { "negative offset past the position gives 0", 100, 48000, 48000, -1, 1, 0, 0, 0, 48000, false },
        { "negative position without offset stays negative", -5000, 48000, 48000, 0, 1, 0, -5000, 0, 48000, false },
        { "negative division truncates towards zero", -1, 44100, 48000, 0, 1, 0, -1, -3900, 48000, false },
        { "negative whole seconds", -96000, 48000, 48000, 0, 1, -2, 0, 0, 48000, false },
        { "effective rate rounds half away from zero", 2, 1, 3, 0, 0.5, 1, 1, 0, 2, false },
        { "reverse effective rate rounds on the magnitude", 2, 1, 3, 0, -0.5, 1, 1, 0, 2, true },
        { "speed 0 stays on the offset", 1000, 48000, 48000, 2, 0, 2, 0, 0, 0, false },
        { "long position in 64 bits", 48000LL * 36000, 48000, 48000, 0, 2, 72000, 0, 0, 96000, false },
    };
    for (const auto& c : cases) {
        const Cache::AudioSourcePosition p(c.position, c.outputRate, c.sourceRate, c.offset, c.speed);
        EXPECT_EQ(p.seconds, c.seconds) << c.what;
        EXPECT_EQ(p.sampleInSecond, c.sampleInSecond) << c.what;
        EXPECT_EQ(p.fraction, c.fraction) << c.what;
        EXPECT_EQ(p.effectiveRate, c.effectiveRate) << c.what;
        EXPECT_EQ(p.reverse, c.reverse) << c.what;
        EXPECT_EQ(p.outputRate, c.outputRate) << c.what;
        EXPECT_EQ(p.sourceRate, c.sourceRate) << c.what;
    }
}

TEST(AudioSourcePosition, InvalidInputThrows)
{
    TestSupport::LogCapture log;
    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct Case {
        uint32_t outputRate, sourceRate;
        double offset, speed;
    };
    // Each row breaks one input: a zero rate on either side, a NaN offset or speed, and a speed
    // whose effective rate can't fit in 32 bits.
    const Case cases[] = {
        { 0, 48000, 0, 1 },
        { 48000, 0, 0, 1 },
        { 48000, 48000, nan, 1 },
        { 48000, 48000, 0, nan },
        { 48000, 48000, 0, 1e300 },
    };
    for (const auto& c : cases) {
        try {
            Cache::AudioSourcePosition(0, c.outputRate, c.sourceRate, c.offset, c.speed);
            ADD_FAILURE() << "no exception for " << c.outputRate << " " << c.sourceRate;
        } catch (const std::exception& e) {
            EXPECT_NE(std::string(e.what()).find("audio source position invalid."), std::string::npos);
        }
    }
}
