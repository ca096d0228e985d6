// The waveform summary: byte pairs of each column's extremes, from 0, over both channels.
#include "media/WaveformBuffer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "media/AudioBuffer.h"

using Media::AudioBuffer;
using Media::WaveformBuffer;

namespace {

// Both channels must be written here, because each sample takes part in the extremes. The block is
// returned by value, so a test can overwrite single samples afterwards.
AudioBuffer filled(int samples, float left, float right)
{
    AudioBuffer block;
    block.resize(samples, 2);
    std::fill_n(block.left(), samples, left);
    std::fill_n(block.right(), samples, right);
    return block;
}

std::vector<uint8_t> pairsOf(const WaveformBuffer& buffer, int index)
{
    // Blocks lie back to back, so block 2 starts at byte 512. Nothing checks the index here: it
    // must be below the number of blocks the buffer was made for.
    const uint8_t* p = buffer.pairs() + index * WaveformBuffer::bytesPerBlock;
    return { p, p + WaveformBuffer::bytesPerBlock };
}

std::vector<uint8_t> repeatedPair(uint8_t minimum, uint8_t maximum)
{
    std::vector<uint8_t> bytes;
    for (uint32_t i = 0; i < WaveformBuffer::pairsPerBlock; ++i) {
        bytes.push_back(minimum);
        bytes.push_back(maximum);
    }
    return bytes;
}

TEST(WaveformBuffer, EveryColumnHoldsTheExtremesOfItsRange)
{
    struct Case {
        const char* name;
        float left;
        float right;
        uint8_t minimum;
        uint8_t maximum;
    };
    const Case cases[] = {
        { "silence", 0.0f, 0.0f, 128, 128 },
        { "positive range keeps the minimum at 0", 0.2f, 0.6f, 128, 204 },
        { "full scale", 1.0f, -1.0f, 0, 255 },
        { "beyond full scale is clamped", 3.0f, -3.0f, 0, 255 },
        { "mono-like negative", -0.5f, -0.5f, 64, 128 },
    };
    for (const Case& c : cases) {
        WaveformBuffer buffer(1);
        const AudioBuffer block = filled(48000, c.left, c.right);
        buffer.summarizeBlock(&block, 0);
        EXPECT_EQ(pairsOf(buffer, 0), repeatedPair(c.minimum, c.maximum)) << c.name;
    }
}

TEST(WaveformBuffer, TwoAndAHalfSecondsMakeThreeBlocksOf256Bytes)
{
    const uint32_t seconds = static_cast<uint32_t>(std::ceil(120000.0 / 48000.0));
    WaveformBuffer buffer(seconds);
    EXPECT_EQ(buffer.byteSize(), 768u);
    EXPECT_EQ(buffer.pairCount(), 384u);
    const AudioBuffer second = filled(48000, 0.0f, 0.0f);
    // The half second is spread over all 128 columns of its block, so its second half is not left
    // blank.
    const AudioBuffer half = filled(24000, 0.0f, 0.0f);
    buffer.summarizeBlock(&second, 0);
    buffer.summarizeBlock(nullptr, 1); // a block that could not be read
    buffer.summarizeBlock(&half, 2);
    EXPECT_EQ(pairsOf(buffer, 0), repeatedPair(128, 128));
    // Zero bytes mean that nothing was written, which stays distinct from silence, stored as 128.
    EXPECT_EQ(pairsOf(buffer, 1), std::vector<uint8_t>(256, 0));
    EXPECT_EQ(pairsOf(buffer, 2), repeatedPair(128, 128));
}

TEST(WaveformBuffer, ColumnsSplitTheBlockAndEmptyColumnsAreCentred)
{
    // 129 samples: column q ends at floor(129 × q / 128), so the last column holds two samples.
    AudioBuffer block = filled(129, 0.0f, 0.0f);
    block.left()[0] = 0.5f; // column 0
    block.right()[127] = -0.5f; // column 126 ends before 127, so the last column holds it
    block.left()[128] = 1.0f;
    WaveformBuffer buffer(1);
    buffer.summarizeBlock(&block, 0);
    const auto bytes = pairsOf(buffer, 0);
    EXPECT_EQ(bytes[0], 128);
    EXPECT_EQ(bytes[1], 192);
    EXPECT_EQ(bytes[2 * 127], 64);
    EXPECT_EQ(bytes[2 * 127 + 1], 255);

    // Fewer samples than columns: the columns without samples are (128, 128).
    const AudioBuffer tiny = filled(1, -1.0f, -1.0f);
    // The same block is summarised again, and the last column's maximum falls from 255 to 128: a
    // new summary replaces the old one and is not merged into it. With one sample, floor(q / 128)
    // stays 0 until q is 128, so the last column gets it.
    buffer.summarizeBlock(&tiny, 0);
    const auto tinyBytes = pairsOf(buffer, 0);
    EXPECT_EQ(tinyBytes[0], 128);
    EXPECT_EQ(tinyBytes[2 * 127], 0);
    EXPECT_EQ(tinyBytes[2 * 127 + 1], 128);
}

// With two blocks, index 2 is the first past the end and -1 lies before the start. A buffer of
// zero blocks has no valid index at all.
TEST(WaveformBuffer, BlocksBeyondTheStorageWriteNothing)
{
    WaveformBuffer buffer(2);
    const AudioBuffer block = filled(100, 0.5f, 0.5f);
    buffer.summarizeBlock(&block, 2);
    buffer.summarizeBlock(&block, -1);
    EXPECT_EQ(pairsOf(buffer, 0), std::vector<uint8_t>(256, 0));
    EXPECT_EQ(pairsOf(buffer, 1), std::vector<uint8_t>(256, 0));
    WaveformBuffer empty(0);
    empty.summarizeBlock(&block, 0);
    EXPECT_EQ(empty.byteSize(), 0u);
}

} // namespace
