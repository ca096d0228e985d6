/*
 * Checks the decoding of raw interleaved audio bytes into float channels, and the way back to
 * 16-bit output. Raw input is built from a format tag, a sample width, a channel count and bytes,
 * then handed to the block's constructor, which does the decoding. Unsupported formats give an
 * empty stereo block and a logged warning instead of an exception.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "media/AudioBlockBuffer.h"
#include "media/RawAudioBuffer.h"
#include "media/RawAudioData.h"
#include "support/LogCapture.h"

namespace {

using Bytes = std::vector<uint8_t>;
using Samples = std::vector<float>;

Media::RawAudioData rawData(uint32_t tag, uint32_t bits, uint32_t channels, const Bytes& bytes)
{
    Media::RawAudioData raw;
    raw.formatTag = tag;
    raw.bitsPerSample = bits;
    raw.channels = channels;
    raw.bytes.allocMemory(static_cast<uint32_t>(bytes.size()));
    // An empty input may leave data() null, and memcpy must not be given a null pointer even for
    // zero bytes.
    if (!bytes.empty())
        std::memcpy(raw.bytes.data(), bytes.data(), bytes.size());
    return raw;
}

Bytes floatBytes(const Samples& values)
{
    // Four bytes per float, in the byte order of the machine running the test.
    Bytes out(values.size() * 4);
    std::memcpy(out.data(), values.data(), out.size());
    return out;
}

} // namespace

TEST(AudioBlockBuffer, DecodesSupportedFormats)
{
    struct Case {
        const char* what;
        uint32_t tag, bits, channels;
        Bytes bytes;
        int blockChannels;
        Samples left, right;
    };
    // Integer samples are little-endian and divided by half their range: 00 40 is 0x4000, or 16384
    // / 32768 = 0.5, and 00 00 40 in 24 bits is 4194304 / 8388608 = 0.5. Bytes that do not fill a
    // whole frame are dropped, such as the fifth float of the stereo float case.
    const Case cases[] = {
        { "pcm16 stereo, trailing bytes ignored", 1, 16, 2,
            { 0x00, 0x40, 0x00, 0xC0, 0x01, 0x00, 0xFF, 0xFF, 0x12, 0x34 }, 2, { 0.5f, 1.0f / 32768 },
            { -0.5f, -1.0f / 32768 } },
        { "pcm16 mono becomes two equal channels", 1, 16, 1, { 0x00, 0x80, 0xFF, 0x7F, 0x00, 0x00 }, 2,
            { -1.0f, 0.999969482421875f, 0 }, { -1.0f, 0.999969482421875f, 0 } },
        { "pcm24 mono extremes, trailing byte ignored", 1, 24, 1, { 0x00, 0x00, 0x80, 0xFF, 0xFF, 0x7F, 0x01 }, 2,
            { -1.0f, 8388607.0f / 8388608 }, { -1.0f, 8388607.0f / 8388608 } },
        { "pcm24 stereo", 1, 24, 2, { 0x00, 0x00, 0x40, 0xFF, 0xFF, 0xFF }, 2, { 0.5f }, { -1.0f / 8388608 } },
        { "float stereo de-interleaves", 3, 32, 2, floatBytes({ 0.25f, -0.5f, 2.0f, 1.0f, 9.0f }), 2, { 0.25f, 2.0f },
            { -0.5f, 1.0f } },
        { "float mono stays mono", 3, 32, 1, floatBytes({ 0.25f, -0.5f, 3.0f }), 1, { 0.25f, -0.5f, 3.0f },
            { 0.25f, -0.5f, 3.0f } },
        { "no whole frame", 1, 16, 2, { 0x01, 0x02, 0x03 }, 2, {}, {} },
    };
    for (const auto& c : cases) {
        const auto raw = rawData(c.tag, c.bits, c.channels, c.bytes);
        const Media::AudioBlockBuffer block(raw);
        EXPECT_EQ(block.channels(), c.blockChannels) << c.what;
        // Must hold before the vectors below are built, as they read samples() floats from each
        // pointer and are compared with the expected lists.
        ASSERT_EQ(block.samples(), static_cast<int>(c.left.size())) << c.what;
        EXPECT_EQ(Samples(block.left(), block.left() + block.samples()), c.left) << c.what;
        EXPECT_EQ(Samples(block.right(), block.right() + block.samples()), c.right) << c.what;
    }
}

TEST(AudioBlockBuffer, UnreadableFormatsGiveEmptyStereoBlock)
{
    struct Case {
        uint32_t tag, bits, channels;
        const char* line;
    };
    const Case cases[] = {
        { 1, 8, 2, "can not convert audio data. format=1 bit=8 channel=2" },
        { 3, 32, 6, "can not convert audio data. format=3 bit=32 channel=6" },
        { 1, 16, 0, "can not convert audio data. format=1 bit=16 channel=0" },
        { 1, 32, 2, "can not convert audio data. format=1 bit=32 channel=2" },
        { 0xFFFE, 16, 2, "can not convert audio data. format=65534 bit=16 channel=2" },
    };
    for (const auto& c : cases) {
        TestSupport::LogCapture log;
        // The 48 bytes hold whole frames for each format here with a nonzero channel count, for
        // example two frames of six floats. The empty block therefore comes from the format and
        // not from too little data.
        const Media::AudioBlockBuffer block(rawData(c.tag, c.bits, c.channels, Bytes(48, 0x11)));
        EXPECT_EQ(block.channels(), 2);
        EXPECT_EQ(block.samples(), 0);
        // Checked with ASSERT because the lines below index the first entry. The format tag is
        // logged in decimal, so 0xFFFE reads 65534.
        ASSERT_EQ(log.lines().size(), 1u);
        EXPECT_EQ(log.lines()[0].type, "WARN");
        EXPECT_EQ(log.lines()[0].function, "Media::AudioBlockBuffer::AudioBlockBuffer");
        EXPECT_EQ(log.lines()[0].text, c.line);
    }
}

TEST(AudioBlockBuffer, Pcm16StereoRoundTripsExactly)
{
    // Every 16-bit value times 2^-15 and back times 2^15 is exact, so decoding
    // and encoding an odd-length stereo stream gives back the same bytes.
    Bytes bytes;
    // 4099 is 8 * 512 + 3, so the stream does not divide into groups of eight frames and the
    // remainder is tested as well.
    const int frames = 4099;
    for (int i = 0; i < frames * 2; ++i) {
        // Even i is the left sample and odd i the right. The offset puts the channels half the
        // range apart: i = 0 gives 3, i = 1 gives 0x8013, which is -32749 as a signed value.
        // Larger sums wrap at 65536.
        const auto v = static_cast<uint16_t>(i * 16 + (i % 2 ? 0x8000 : 0) + 3);
        bytes.push_back(static_cast<uint8_t>(v & 0xFF));
        bytes.push_back(static_cast<uint8_t>(v >> 8));
    }
    const Media::AudioBlockBuffer block(rawData(1, 16, 2, bytes));
    ASSERT_EQ(block.samples(), frames);
    Media::RawAudioBuffer out;
    out.formatTag = 1;
    out.bitsPerSample = 16;
    out.channels = 2;
    out.blockAlign = 4;
    block.convertTo(out);
    // The sizes must agree first, because memcmp reads bytes.size() bytes from both buffers.
    ASSERT_EQ(out.bytes.size(), bytes.size());
    EXPECT_EQ(std::memcmp(out.bytes.data(), bytes.data(), bytes.size()), 0);
}
