// The float stereo stream: block accounting, and what reaches the device through SDL's
// disk driver is exactly what was submitted.
#include "platform/audio/OutputStream.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <thread>
#include <vector>

#include "platform/audio/AudioError.h"
#include "platform/audio/OutputStreamProbe.h"
#include "support/AudioDriver.h"
#include "support/TempFolder.h"

using Platform::Audio::AudioError;
using Platform::Audio::OutputStream;
using Platform::Audio::OutputStreamProbe;

namespace {

// Polls a condition of the device's own thread until it holds or the time is up.
template <typename Condition> bool waitFor(Condition condition, std::chrono::seconds limit = std::chrono::seconds(10))
{
    // The condition is tested before the clock, so one that already holds succeeds whatever the
    // limit. The steady clock keeps changes of the system time out of the wait.
    const auto end = std::chrono::steady_clock::now() + limit;
    while (!condition()) {
        if (std::chrono::steady_clock::now() > end)
            return false;
        std::this_thread::yield();
    }
    return true;
}

// The newest block is at the back, and blocks are counted from there until their sizes cover the
// pending bytes. With 301 pending, the last 300 fall short and the 200 before them is needed too,
// so 2 are held. A partly played block still counts, and more pending bytes than were queued give
// all three.
TEST(OutputStreamBlocks, NewestBlocksCoverThePendingBytes)
{
    struct Case {
        std::deque<uint32_t> sizes;
        uint32_t pending;
        uint32_t held;
    };
    const Case cases[] = {
        { {}, 0, 0 },
        { { 100, 200, 300 }, 0, 0 },
        { { 100, 200, 300 }, 1, 1 },
        { { 100, 200, 300 }, 300, 1 },
        { { 100, 200, 300 }, 301, 2 },
        { { 100, 200, 300 }, 600, 3 },
        { { 100, 200, 300 }, 5000, 3 },
    };
    for (const Case& c : cases)
        EXPECT_EQ(OutputStream::blocksHolding(c.sizes, c.pending), c.held) << c.pending;
}

TEST(OutputStreamDevice, NoSoundSystemIsAnErrorNamingTheCall)
{
    TestSupport::AudioDriver driver("no-such-driver");
    OutputStream stream;
    try {
        stream.open(48000);
        FAIL() << "opened without a driver";
    } catch (const AudioError& error) {
        EXPECT_EQ(error.call(), "SDL_InitSubSystem");
        EXPECT_NE(std::string(error.what()), "");
    }
    EXPECT_FALSE(stream.isOpen());
    // A closed stream ignores everything.
    const float samples[2] = { 0.5f, 0.5f };
    // One whole stereo frame, 8 bytes, so it is the closed stream and not an odd size that leaves
    // the queue empty.
    stream.submit(samples, sizeof samples);
    stream.start();
    EXPECT_EQ(stream.queuedBytes(), 0u);
    EXPECT_EQ(stream.buffersQueued(), 0u);
}

// The stream is never started, so nothing is consumed and the counts are exact: 3 blocks of 480
// frames at 8 bytes are 11520 bytes.
TEST(OutputStreamDevice, PausedDeviceHoldsEverythingUntilFlushed)
{
    TestSupport::AudioDriver driver("dummy");
    OutputStream stream;
    stream.open(44100);
    EXPECT_EQ(OutputStreamProbe::sampleRate(stream), 44100u);
    const std::vector<float> block(2 * 480, 0.25f);
    for (int i = 0; i < 3; ++i)
        stream.submit(block.data(), static_cast<uint32_t>(block.size() * sizeof(float)));
    EXPECT_EQ(stream.queuedBytes(), 3 * 480 * OutputStream::bytesPerFrame);
    EXPECT_EQ(stream.buffersQueued(), 3u);
    stream.flush();
    EXPECT_EQ(stream.queuedBytes(), 0u);
    EXPECT_EQ(stream.buffersQueued(), 0u);
}

TEST(OutputStreamDevice, DiskDriverWritesTheSubmittedSamplesScaledByTheGain)
{
    TestSupport::TempFolder folder;
    const std::string file = folder.file("out.raw");
    std::vector<float> first(2 * 700);
    std::vector<float> second(2 * 1500);
    // No sample is 0: the first block starts at 0.01 and the second at -0.01. The search for the
    // first non-zero value below relies on this. Values also stay within -1 to 1.
    for (size_t i = 0; i < first.size(); ++i)
        first[i] = 0.001f * static_cast<float>(i % 500) + 0.01f;
    for (size_t i = 0; i < second.size(); ++i)
        second[i] = -0.002f * static_cast<float>(i % 300) - 0.01f;
    {
        TestSupport::AudioDriver driver("disk", file);
        OutputStream stream;
        stream.open(48000);
        stream.submit(first.data(), static_cast<uint32_t>(first.size() * sizeof(float)));
        // Set between the two submits, so the gain must apply to samples as they are submitted:
        // the first block reaches the file unchanged, the second halved.
        stream.setGain(0.5f);
        stream.submit(second.data(), static_cast<uint32_t>(second.size() * sizeof(float)));
        stream.start();
        // Close must wait for the queue to empty, or the tail of the second block might not be in
        // the file yet.
        ASSERT_TRUE(waitFor([&] { return stream.queuedBytes() == 0; }));
        EXPECT_EQ(stream.buffersQueued(), 0u);
        stream.close(); // the device thread has written and closed the file
    }
    const std::string bytes = TestSupport::readFile(file);
    std::vector<float> written(bytes.size() / sizeof(float));
    std::memcpy(written.data(), bytes.data(), written.size() * sizeof(float));
    // Silence is written while the device is paused and after the queue runs dry.
    size_t start = 0;
    while (start < written.size() && written[start] == 0.0f)
        ++start;
    // Trailing silence makes the file longer by an unknown amount, so this is a lower bound. It
    // also keeps the indexing below inside the vector.
    ASSERT_GE(written.size(), start + first.size() + second.size());
    for (size_t i = 0; i < first.size(); ++i)
        ASSERT_EQ(written[start + i], first[i]) << i;
    // Exact comparison works because halving a float of this size loses no bits.
    for (size_t i = 0; i < second.size(); ++i)
        ASSERT_EQ(written[start + first.size() + i], second[i] * 0.5f) << i;
}

} // namespace
