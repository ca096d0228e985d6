// Which samples belong to which frame, and the gains of a layer's volume and balance.
#include "render/AudioFrameTiming.h"

#include <gtest/gtest.h>

#include "media/Volume.h"
#include "render/AudioSection.h"

namespace {

using Render::AudioFrameTiming;

// A frame's start is its index times 48000 × 1001 / 30000 = 1601.6 samples, rounded, and its count
// is the distance to the next start. Frame 2 begins at 3203.2, hence 3203, so frame 1 gets 1601
// samples where frame 0 got 1602.
TEST(AudioFrameTiming, FrameStartsRoundHalfAwayAndTileTheSamples)
{
    const AudioFrameTiming ntsc(48000, 30000, 1001);
    EXPECT_EQ(ntsc.start(0), 0);
    EXPECT_EQ(ntsc.count(0), 1602); // 1601.6 rounded
    EXPECT_EQ(ntsc.start(1), 1602);
    EXPECT_EQ(ntsc.count(1), 1601);
    EXPECT_EQ(ntsc.start(2), 3203); // 3203.2
    int64_t sum = 0;
    for (int f = 0; f < 30000; ++f) {
        ASSERT_EQ(sum, ntsc.start(f)) << f;
        sum += ntsc.count(f);
    }
    // 30000 frames last exactly 1001 seconds, so the rounding leaves no remainder here.
    EXPECT_EQ(ntsc.start(30000), 48000LL * 1001);

    struct Block {
        int audio, rate, scale;
        int64_t block, firstFrame;
    };
    // A block is one second of audio. At 1601.6 samples per frame, sample 48000 is 29.97 frames in
    // and falls inside frame 29; sample 96000 is 59.94 frames in, inside frame 59.
    for (const Block& b : { Block { 44100, 25, 1, 0, 0 }, Block { 44100, 25, 1, 1, 25 },
             Block { 48000, 30000, 1001, 1, 29 }, Block { 48000, 30000, 1001, 2, 59 } }) {
        const AudioFrameTiming timing(b.audio, b.rate, b.scale);
        EXPECT_EQ(timing.blockFirstFrame(b.block), b.firstFrame) << b.rate << " " << b.block;
        // The block's first sample lies inside its first frame.
        EXPECT_LE(timing.start(b.firstFrame), b.block * b.audio);
        EXPECT_GT(timing.start(b.firstFrame + 1), b.block * b.audio);
    }
}

TEST(AudioFrameTiming, LayerGainsFollowVolumeAndBalance)
{
    // Full volume with centred balance needs no scaling, which a null result reports.
    EXPECT_EQ(Render::AudioSection::layerGainsFor(100, 0), nullptr);
    struct Case {
        float volume, balance, left, right;
    };
    // Volume scales both sides and balance lowers only the side it moves away from: 50 and 40 give
    // left 0.5 × (1 - 0.4) = 0.3 and right 0.5. Volume above 100 amplifies, so 200 and -50 give
    // 2.0 and 2.0 × 0.5 = 1.0.
    for (const Case& c : { Case { 50, 40, 0.3f, 0.5f }, Case { 100, -100, 1.0f, 0.0f }, Case { 100, 100, 0.0f, 1.0f },
             Case { 0, 0, 0.0f, 0.0f }, Case { 200, -50, 2.0f, 1.0f } }) {
        const auto gains = Render::AudioSection::layerGainsFor(c.volume, c.balance);
        ASSERT_NE(gains, nullptr);
        EXPECT_FLOAT_EQ(gains->left, c.left) << c.volume << " " << c.balance;
        EXPECT_FLOAT_EQ(gains->right, c.right) << c.volume << " " << c.balance;
    }
}

} // namespace
