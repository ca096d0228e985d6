/*
 * Checks a block of float samples with one or two channels: its storage, copying, mixing and
 * conversion to raw output. The helpers build blocks from plain vectors and read them back, so
 * expected results can be written as lists. In a mono block right() is the same pointer as left(),
 * and many of the expected values follow from that. The conversion tests describe the wanted
 * format in a raw buffer, pass it to convertTo() and read the interleaved bytes.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "media/AudioBuffer.h"
#include "media/RawAudioBuffer.h"
#include "support/LogCapture.h"

namespace {

using Samples = std::vector<float>;

// A block holding the given channels (right empty: mono).
Media::AudioBuffer makeBlock(const Samples& left, const Samples& right = {})
{
    Media::AudioBuffer block;
    // The shape comes from left, and resize() must run before the writes because it provides the
    // storage. A non-empty right must not be longer than left, or the loop below would write past
    // the channel's samples.
    block.resize(static_cast<int>(left.size()), right.empty() ? 1 : 2);
    for (size_t i = 0; i < left.size(); ++i)
        block.left()[i] = left[i];
    if (!right.empty())
        for (size_t i = 0; i < right.size(); ++i)
            block.right()[i] = right[i];
    return block;
}

Samples leftOf(const Media::AudioBuffer& b) { return Samples(b.left(), b.left() + b.samples()); }
// For a mono block this gives the left samples again.
Samples rightOf(const Media::AudioBuffer& b) { return Samples(b.right(), b.right() + b.samples()); }

// Gives n values rising by one: ramp(3, 11) is 11, 12, 13. Small whole numbers are exact in a
// float, so the tests can compare with ==.
Samples ramp(int n, float start)
{
    Samples s(n);
    for (int i = 0; i < n; ++i)
        s[i] = start + static_cast<float>(i);
    return s;
}

} // namespace

TEST(AudioBuffer, ResizeRoundsStorageToGroupsOfEight)
{
    struct Case {
        int samples, channels;
        uint32_t capacity;
    };
    // Capacity counts the bytes of one channel: the samples are rounded up to a multiple of 8, at
    // 4 bytes each. So 9 samples take 16 * 4 = 64 bytes and 1001 take 1008 * 4 = 4032, while 7
    // samples give 32 although the block is stereo.
    const Case cases[]
        = { { 0, 2, 0 }, { 1, 1, 32 }, { 7, 2, 32 }, { 8, 2, 32 }, { 9, 1, 64 }, { 13, 2, 64 }, { 1001, 2, 4032 } };
    for (const auto& c : cases) {
        Media::AudioBuffer block;
        block.resize(c.samples, c.channels);
        EXPECT_EQ(block.samples(), c.samples);
        EXPECT_EQ(block.channels(), c.channels);
        EXPECT_EQ(block.capacity(), c.capacity) << c.samples;
        if (c.samples > 0) {
            EXPECT_EQ(reinterpret_cast<uintptr_t>(block.left()) % 32, 0u);
            EXPECT_EQ(reinterpret_cast<uintptr_t>(block.right()) % 32, 0u);
        }
        if (c.channels == 1) {
            // Mono has no storage of its own for the right channel, so code that writes through
            // right() changes left as well.
            EXPECT_EQ(block.right(), block.left());
        } else if (c.samples > 0) {
            EXPECT_NE(block.right(), block.left());
        }
    }
}

TEST(AudioBuffer, ResizeKeepsContentsAndStorage)
{
    // The two ramps, 1 to 20 and 101 to 120, do not overlap, so a mix-up of the channels would
    // show.
    auto block = makeBlock(ramp(20, 1), ramp(20, 101));
    const float* storage = block.left();
    block.resize(10, 2);
    EXPECT_EQ(block.left(), storage); // shrinking reuses the storage
    EXPECT_EQ(leftOf(block), ramp(10, 1));
    EXPECT_EQ(rightOf(block), ramp(10, 101));
    block.resize(10, 1); // going mono drops the right channel
    EXPECT_EQ(block.right(), block.left());
    EXPECT_EQ(rightOf(block), ramp(10, 1));
}

TEST(AudioBuffer, MoveLeavesAnEmptyBlock)
{
    auto block = makeBlock(ramp(9, 1), ramp(9, 11));
    Media::AudioBuffer moved(std::move(block));
    EXPECT_EQ(block.samples(), 0);
    // A moved-from block has 0 channels, unlike a block resized to no samples, which keeps the
    // channel count it was given.
    EXPECT_EQ(block.channels(), 0);
    EXPECT_EQ(block.left(), nullptr);
    EXPECT_EQ(rightOf(moved), ramp(9, 11));
    // Assigning to the emptied block shows that it can be used again after a move.
    block = std::move(moved);
    EXPECT_EQ(moved.samples(), 0);
    EXPECT_EQ(leftOf(block), ramp(9, 1));
}

TEST(AudioBuffer, ResizeRejectsInvalidShape)
{
    TestSupport::LogCapture log;
    // One shape for each limit: a negative sample count, and channel counts just below and just
    // above the allowed 1 and 2.
    const int shapes[][2] = { { -1, 2 }, { 10, 0 }, { 10, 3 } };
    for (const auto& s : shapes) {
        Media::AudioBuffer block;
        EXPECT_THROW(block.resize(s[0], s[1]), std::exception) << s[0] << " " << s[1];
    }
}

TEST(AudioBuffer, ClearFrom)
{
    struct Case {
        uint32_t index;
        int zeroFrom; // first cleared sample; 5 for none
    };
    // An index equal to the length (5) or beyond it (9) clears nothing.
    const Case cases[] = { { 0, 0 }, { 2, 2 }, { 4, 4 }, { 5, 5 }, { 9, 5 } };
    for (bool stereo : { false, true }) {
        for (const auto& c : cases) {
            auto block = stereo ? makeBlock(ramp(5, 1), ramp(5, 11)) : makeBlock(ramp(5, 1));
            block.clearFrom(c.index);
            for (int i = 0; i < 5; ++i) {
                EXPECT_EQ(block.left()[i], i < c.zeroFrom ? 1.0f + i : 0.0f) << c.index << " " << i;
                // In a mono block the right side repeats left, so the values kept start at 1 and
                // not at 11.
                EXPECT_EQ(block.right()[i], i < c.zeroFrom ? (stereo ? 11.0f : 1.0f) + i : 0.0f) << c.index;
            }
        }
    }
    auto block = makeBlock(ramp(9, 1), ramp(9, 1));
    block.clear();
    EXPECT_EQ(leftOf(block), Samples(9, 0.0f));
    EXPECT_EQ(rightOf(block), Samples(9, 0.0f));
}

TEST(AudioBuffer, CopyFrom)
{
    struct Case {
        const char* what;
        bool monoSource, monoDestination;
        uint32_t destination, begin, end;
        uint32_t returned;
        Samples left, right; // destination afterwards (8 samples, initially 0)
    };
    // Source: left 1..6, right 11..16 (stereo) or 1..6 (mono).
    const Case cases[] = {
        { "empty range", false, false, 3, 2, 2, 3, Samples(8, 0), Samples(8, 0) },
        { "inner range", false, false, 1, 2, 4, 3, { 0, 3, 4, 0, 0, 0, 0, 0 }, { 0, 13, 14, 0, 0, 0, 0, 0 } },
        { "cut at the destination's end", false, false, 6, 0, 6, 8, { 0, 0, 0, 0, 0, 0, 1, 2 },
            { 0, 0, 0, 0, 0, 0, 11, 12 } },
        { "mono source fills both", true, false, 0, 0, 3, 3, { 1, 2, 3, 0, 0, 0, 0, 0 }, { 1, 2, 3, 0, 0, 0, 0, 0 } },
        { "mono destination keeps the right", false, true, 0, 4, 6, 2, { 15, 16, 0, 0, 0, 0, 0, 0 },
            { 15, 16, 0, 0, 0, 0, 0, 0 } },
        { "destination past the end writes nothing", false, false, 9, 0, 6, 9, Samples(8, 0), Samples(8, 0) },
        { "range past the source is cut to it", false, false, 0, 4, 100, 2, { 5, 6, 0, 0, 0, 0, 0, 0 },
            { 15, 16, 0, 0, 0, 0, 0, 0 } },
    };
    for (const auto& c : cases) {
        // The source has 6 samples and the destination 8, so each side's length can be the limit
        // that cuts a range.
        const auto source = c.monoSource ? makeBlock(ramp(6, 1)) : makeBlock(ramp(6, 1), ramp(6, 11));
        auto destination = c.monoDestination ? makeBlock(Samples(8, 0)) : makeBlock(Samples(8, 0), Samples(8, 0));
        EXPECT_EQ(destination.copyFrom(c.destination, source, c.begin, c.end), c.returned) << c.what;
        EXPECT_EQ(leftOf(destination), c.left) << c.what;
        EXPECT_EQ(rightOf(destination), c.right) << c.what;
    }
}

TEST(AudioBuffer, CopyWithinOneBlockOverlapping)
{
    auto block = makeBlock(ramp(6, 1), ramp(6, 11));
    // Source and destination ranges share samples 1 to 4. A plain forward copy would read values
    // it had just overwritten and spread the first sample over the block; the expected result
    // keeps the old order, shifted by one.
    EXPECT_EQ(block.copyFrom(1, block, 0, 5), 6u);
    EXPECT_EQ(leftOf(block), (Samples { 1, 1, 2, 3, 4, 5 }));
    EXPECT_EQ(rightOf(block), (Samples { 11, 11, 12, 13, 14, 15 }));
}

TEST(AudioBuffer, CloneCopiesShapeAndSamples)
{
    for (bool stereo : { false, true }) {
        const auto block = stereo ? makeBlock(ramp(11, 1), ramp(11, 21)) : makeBlock(ramp(11, 1));
        const auto copy = block.clone();
        EXPECT_EQ(copy->channels(), block.channels());
        EXPECT_EQ(copy->samples(), 11);
        // Different pointers show that the copy has storage of its own, so changing one block
        // leaves the other alone.
        EXPECT_NE(copy->left(), block.left());
        EXPECT_EQ(leftOf(*copy), leftOf(block));
        EXPECT_EQ(rightOf(*copy), rightOf(block));
    }
    EXPECT_EQ(Media::AudioBuffer().clone()->samples(), 0);
}

TEST(AudioBuffer, MixAdd)
{
    struct Case {
        const char* what;
        Samples sourceLeft, sourceRight; // right empty: mono
        Samples destinationLeft, destinationRight;
        float leftGain, rightGain;
        Samples left, right;
    };
    // Each channel gets destination + source * gain, over the shorter of the two lengths. In the
    // gains case left is 1 + 1 * 0.5 = 1.5 and right is 2 + 4 * 0.25 = 3. A mono source feeds both
    // sides, each with its own gain, and a mono destination takes the sum of both: 1 + 10 = 11.
    const Case cases[] = {
        { "mono source pans", { 1, 2, 3 }, {}, { 0, 0, 0 }, { 0, 0, 0 }, 0.0f, 1.0f, { 0, 0, 0 }, { 1, 2, 3 } },
        { "stereo into mono sums", { 1, 2, 3 }, { 10, 20, 30 }, { 0, 0, 0 }, {}, 1.0f, 1.0f, { 11, 22, 33 },
            { 11, 22, 33 } },
        { "gains scale and add", { 1, -2 }, { 4, 8 }, { 1, 1 }, { 2, 2 }, 0.5f, 0.25f, { 1.5f, 0 }, { 3, 4 } },
        { "shorter source changes its length only", { 1, 1, 1 }, { 2, 2, 2 }, ramp(10, 0), ramp(10, 0), 1.0f, 1.0f,
            { 1, 2, 3, 3, 4, 5, 6, 7, 8, 9 }, { 2, 3, 4, 3, 4, 5, 6, 7, 8, 9 } },
        { "shorter destination", ramp(10, 0), ramp(10, 0), { 5, 5 }, { 5, 5 }, 1.0f, 2.0f, { 5, 6 }, { 5, 7 } },
    };
    for (const auto& c : cases) {
        const auto source = makeBlock(c.sourceLeft, c.sourceRight);
        auto destination = makeBlock(c.destinationLeft, c.destinationRight);
        destination.mixAdd(source, c.leftGain, c.rightGain);
        EXPECT_EQ(leftOf(destination), c.left) << c.what;
        EXPECT_EQ(rightOf(destination), c.right) << c.what;
    }
    // A default block has no samples and no channels; mixing it in must leave the destination as
    // it was.
    Media::AudioBuffer empty;
    auto block = makeBlock({ 1, 2 }, { 3, 4 });
    block.mixAdd(empty, 1.0f, 1.0f);
    EXPECT_EQ(leftOf(block), (Samples { 1, 2 }));
}

TEST(AudioBuffer, MixAddIsFused)
{
    // (1 + 2^-23) squared is 1 + 2^-22 + 2^-46; adding -(1 + 2^-22) with one fused multiply-add
    // keeps the 2^-46 that a separate multiply would round away.
    const float a = 1.0f + std::ldexp(1.0f, -23);
    auto source = makeBlock({ a }, { a });
    auto destination = makeBlock({ -1.0f - std::ldexp(1.0f, -22) }, { 0 });
    destination.mixAdd(source, a, 0.0f);
    // With a separate multiply the square would round to 1 + 2^-22 and the sum would be exactly 0.
    EXPECT_EQ(destination.left()[0], std::ldexp(1.0f, -46));
}

namespace {

// The index counts single samples, not frames: in stereo, frame i has its left at 2 * i and its
// right at 2 * i + 1. Copying the bytes out avoids reading them through a pointer of another type.
int16_t pcmAt(const Media::RawAudioBuffer& raw, size_t index)
{
    int16_t v;
    std::memcpy(&v, raw.bytes.data() + 2 * index, 2);
    return v;
}

float floatAt(const Media::RawAudioBuffer& raw, size_t index)
{
    float v;
    std::memcpy(&v, raw.bytes.data() + 4 * index, 4);
    return v;
}

Media::RawAudioBuffer rawOf(uint32_t tag, uint32_t bits, uint32_t channels)
{
    Media::RawAudioBuffer raw;
    raw.formatTag = tag;
    raw.bitsPerSample = bits;
    raw.channels = channels;
    // Bytes per frame, for example 2 * 16 / 8 = 4 for 16-bit stereo.
    raw.blockAlign = channels * bits / 8;
    return raw;
}

} // namespace

TEST(AudioBufferConvert, Pcm16StereoRoundsAndSaturates)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case {
        float in;
        int16_t out;
    };
    // Samples are scaled by 32768, and halves round to the even neighbour: 1.5 and 2.5 both give
    // 2, and 32766.5 gives 32766. 1.0 scales to 32768, one above the largest int16_t, so it stops
    // at 32767, while -1.0 fits exactly. NaN becomes 0.
    const Case cases[] = {
        { 1.0f, 32767 },
        { -1.0f, -32768 },
        { 2.0f, 32767 },
        { -3.0f, -32768 },
        { 0.0f, 0 },
        { 0.5f / 32768, 0 },
        { 1.5f / 32768, 2 },
        { 2.5f / 32768, 2 },
        { -0.5f / 32768, 0 },
        { -1.5f / 32768, -2 },
        { 0.25f, 8192 },
        { 32766.5f / 32768, 32766 },
        { nan, 0 },
    };
    // The right channel holds the same cases in reverse order.
    const size_t n = std::size(cases);
    Samples left(n), right(n);
    for (size_t i = 0; i < n; ++i) {
        left[i] = cases[i].in;
        right[i] = cases[n - 1 - i].in;
    }
    auto block = makeBlock(left, right);
    auto raw = rawOf(1, 16, 2);
    block.convertTo(raw);
    EXPECT_EQ(raw.samples, n);
    EXPECT_EQ(raw.bytes.size(), n * 4);
    for (size_t i = 0; i < n; ++i) {
        EXPECT_EQ(pcmAt(raw, 2 * i), cases[i].out) << "left " << cases[i].in;
        EXPECT_EQ(pcmAt(raw, 2 * i + 1), cases[n - 1 - i].out) << "right " << cases[n - 1 - i].in;
    }
}

TEST(AudioBufferConvert, FloatLayouts)
{
    struct Case {
        const char* what;
        uint32_t channels;
        Samples left, right; // right empty: mono block
        Samples out;
    };
    // Mono output is left + right without halving: 0.25 + 0.5 = 0.75. A mono block's right is its
    // left, so the same sum doubles it, 0.25 becoming 0.5. Values beyond 1 pass through unclipped
    // in float output.
    const Case cases[] = {
        { "stereo interleaves", 2, { 0.25f, -1, 3 }, { 0.5f, 2, -4 }, { 0.25f, 0.5f, -1, 2, 3, -4 } },
        { "mono is the sum", 1, { 0.25f, 1 }, { 0.5f, -1 }, { 0.75f, 0 } },
        { "mono of a mono block doubles", 1, { 0.25f, -0.5f }, {}, { 0.5f, -1 } },
        { "stereo of a mono block repeats", 2, { 0.25f }, {}, { 0.25f, 0.25f } },
    };
    for (const auto& c : cases) {
        auto block = makeBlock(c.left, c.right);
        auto raw = rawOf(3, 32, c.channels);
        block.convertTo(raw);
        // Stops here on a wrong size, because floatAt() below does not check its index against the
        // buffer.
        ASSERT_EQ(raw.bytes.size(), c.out.size() * 4) << c.what;
        for (size_t i = 0; i < c.out.size(); ++i)
            EXPECT_EQ(floatAt(raw, i), c.out[i]) << c.what << " " << i;
    }
}

TEST(AudioBufferConvert, OutputStorageComesInWholeGroups)
{
    struct Case {
        int samples;
        uint32_t tag, bits, channels, size, capacity;
    };
    // Size is the exact byte count and capacity rounds it up to a multiple of 64: 17 frames of 4
    // bytes are 68, stored in 128, and 33 frames of 8 bytes are 264, stored in 320.
    const Case cases[] = {
        { 0, 1, 16, 2, 0, 0 },
        { 1, 1, 16, 2, 4, 64 },
        { 17, 1, 16, 2, 68, 128 },
        { 7, 3, 32, 2, 56, 64 },
        { 9, 3, 32, 1, 36, 64 },
        { 33, 3, 32, 2, 264, 320 },
    };
    for (const auto& c : cases) {
        auto block = makeBlock(Samples(c.samples, 0.5f), Samples(c.samples, 0.5f));
        // With no samples the right vector is empty, which makeBlock() takes as mono, so the
        // stereo shape is set here.
        if (c.samples == 0)
            block.resize(0, 2);
        auto raw = rawOf(c.tag, c.bits, c.channels);
        block.convertTo(raw);
        EXPECT_EQ(raw.samples, static_cast<uint32_t>(c.samples));
        EXPECT_EQ(raw.bytes.size(), c.size) << c.samples;
        EXPECT_EQ(raw.bytes.capacity(), c.capacity) << c.samples;
    }
}

TEST(AudioBufferConvert, WrongBlockAlignIsCorrected)
{
    auto block = makeBlock(ramp(5, 0), ramp(5, 0));
    auto raw = rawOf(3, 32, 2);
    // A stereo float frame takes 2 * 4 = 8 bytes. convertTo() must work that out itself and store
    // it: five frames then give 40 bytes, and index 9 is the last right sample, 4.
    raw.blockAlign = 2; // too small for what is written
    block.convertTo(raw);
    EXPECT_EQ(raw.blockAlign, 8u);
    EXPECT_EQ(raw.bytes.size(), 40u);
    EXPECT_EQ(floatAt(raw, 9), 4.0f);
}

TEST(AudioBufferConvert, UnsupportedFormatsThrow)
{
    TestSupport::LogCapture log;
    struct Case {
        uint32_t tag, bits, channels;
        const char* note;
    };
    // Both the tag and the layout matter: 16-bit output is accepted in stereo but refused in mono,
    // and float output is refused at 64 bits or with six channels.
    const Case cases[] = {
        { 1, 16, 1, "format = 1, bit = 16, ch = 1" },
        { 1, 24, 2, "format = 1, bit = 24, ch = 2" },
        { 3, 64, 2, "format = 3, bit = 64, ch = 2" },
        { 3, 32, 6, "format = 3, bit = 32, ch = 6" },
        { 2, 16, 2, "format = 2, bit = 16, ch = 2" },
    };
    auto block = makeBlock({ 0.5f }, { 0.5f });
    for (const auto& c : cases) {
        auto raw = rawOf(c.tag, c.bits, c.channels);
        try {
            block.convertTo(raw);
            // Reached only if convertTo() returns normally, which counts as a failure for that
            // format.
            ADD_FAILURE() << c.note;
        } catch (const std::exception& e) {
            const std::string text = e.what();
            EXPECT_NE(text.find("audio format not supported."), std::string::npos) << text;
            EXPECT_NE(text.find(c.note), std::string::npos) << text;
            EXPECT_NE(text.find("Media::AudioBuffer::convertTo"), std::string::npos) << text;
        }
        // The block holds one sample, so a count still at 0 shows that a refused format leaves the
        // output's sample count untouched.
        EXPECT_EQ(raw.samples, 0u);
    }
}
