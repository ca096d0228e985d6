// The level meter: peak of the largest value with fall and hold, RMS over a window of
// blocks, records handed out as playback reaches their frames.
#include "render/LevelMeter.h"

#include <gtest/gtest.h>

#include <cmath>

#include "media/AudioBuffer.h"
#include "render/LevelMeterProbe.h"

namespace {

using Render::LevelMeter;
using Render::LevelMeterProbe;

Media::AudioBuffer block(float left, float right, int n = 1600)
{
    Media::AudioBuffer b;
    b.resize(n, 2);
    std::fill_n(b.left(), n, left);
    std::fill_n(b.right(), n, right);
    return b;
}

TEST(LevelMeter, PeakFallsHoldsAndRmsAveragesOverItsWindow)
{
    LevelMeter meter;
    meter.prepare(30, 1); // fall 2 dB per frame, hold 90 frames, RMS over 12 blocks
    EXPECT_EQ(LevelMeterProbe::holdLength(meter), 90);
    meter.addBlock(0, block(1.0f, 0.1f));
    meter.addBlock(1, block(0.0f, 0.1f));
    meter.addBlock(2, block(-0.5f, -0.5f)); // all negative: no peak, but RMS
    const auto first = meter.take(0);
    EXPECT_EQ(first.frame, 0);
    EXPECT_FLOAT_EQ(first.left[0], 0.0f); // full scale
    EXPECT_FLOAT_EQ(first.right[0], -20.0f);
    EXPECT_FLOAT_EQ(first.left[2], 0.0f);
    EXPECT_FLOAT_EQ(first.left[3], -60.0f);
    // RMS window of 12 blocks, one of them full scale: sqrt(1/12).
    EXPECT_NEAR(first.left[1], 20 * std::log10(std::sqrt(1.0 / 12)), 1e-4);

    const auto third = meter.take(2);
    EXPECT_EQ(third.frame, 2);
    EXPECT_FLOAT_EQ(third.left[0], -4.0f); // fell 2 dB per frame from 0
    EXPECT_FLOAT_EQ(third.left[2], 0.0f); // held
    EXPECT_FLOAT_EQ(third.right[0], -20.0f - 2.0f); // frame 1 held it at -20
    EXPECT_NEAR(third.left[1], 20 * std::log10(std::sqrt((1.0 + 0.25) / 12)), 1e-4);
    EXPECT_EQ(LevelMeterProbe::queued(meter), 0u);

    // The hold lets go after its length.
    for (int f = 3; f <= 92; ++f)
        meter.addBlock(f, block(0.0f, 0.0f));
    const auto late = meter.take(92);
    EXPECT_FLOAT_EQ(late.left[2], -60.0f);
}

TEST(LevelMeter, AllNegativeBlocksShowNoPeakButAnRms)
{
    LevelMeter meter;
    meter.prepare(30000, 1001);
    meter.addBlock(5, block(-0.25f, -1.0f));
    const auto record = meter.take(5);
    EXPECT_FLOAT_EQ(record.left[0], -60.0f);
    EXPECT_FLOAT_EQ(record.right[0], -60.0f);
    EXPECT_GT(record.left[1], -60.0f);
    EXPECT_GT(record.right[1], record.left[1]);
}

TEST(LevelMeter, RecordsWaitForTheirFrameAndResetClearsThem)
{
    LevelMeter meter;
    meter.prepare(25, 1);
    for (int f = 10; f < 15; ++f)
        meter.addBlock(f, block(0.5f, 0.5f));
    EXPECT_EQ(meter.take(9).frame, 0); // nothing due yet: the initial record
    EXPECT_EQ(meter.take(12).frame, 12);
    EXPECT_EQ(LevelMeterProbe::queued(meter), 2u);
    meter.reset();
    EXPECT_EQ(LevelMeterProbe::queued(meter), 0u);
    const auto cleared = meter.take(100);
    EXPECT_FLOAT_EQ(cleared.left[0], -60.0f);
    EXPECT_FLOAT_EQ(cleared.right[2], -60.0f);
}

} // namespace
