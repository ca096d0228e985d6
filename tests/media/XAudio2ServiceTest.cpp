// The sound output's block queue: played blocks are freed oldest first, a rate change
// keeps the queue, and without a sound device everything plays silently.
#include "media/XAudio2Service.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <initializer_list>
#include <thread>

#include "media/XAudio2ServiceProbe.h"
#include "support/AudioDriver.h"
#include "support/LogCapture.h"

using Media::XAudio2Service;
using Media::XAudio2ServiceProbe;

namespace {

// A frame is two floats, left and right, hence 8 bytes and two values per frame. The caller owns
// the buffer until it hands it to submitBuffer.
std::unique_ptr<System::AlignedBuffer> block(uint32_t frames, float value = 0.25f)
{
    auto buffer = std::make_unique<System::AlignedBuffer>();
    buffer->allocMemory(frames * 8);
    std::fill_n(buffer->dataAs<float>(), frames * 2, value);
    return buffer;
}

// Queues one block of each of these lengths in frames.
void queue(XAudio2Service& service, std::initializer_list<uint32_t> frames)
{
    for (const uint32_t each : frames)
        service.submitBuffer(block(each));
}

// Compares the whole text of a line, not a part of it, and ignores its level.
size_t countLines(const TestSupport::LogCapture& log, const std::string& text)
{
    const auto lines = log.lines();
    return static_cast<size_t>(
        std::count_if(lines.begin(), lines.end(), [&](const auto& l) { return l.text == text; }));
}

// A service with a player at that rate on SDL's dummy sound driver.
struct DummyPlayer {
    // Members are built in declaration order before this body runs, so the driver is chosen by the
    // time createPlayer opens the device. They are destroyed in reverse, so the service goes while
    // its driver is still in place. Keep driver declared above service.
    explicit DummyPlayer(uint32_t rate) { service.createPlayer(rate); }

    TestSupport::AudioDriver driver { "dummy" };
    XAudio2Service service;
};

TEST(XAudio2Service, VolumeIsClampedToTheGainRange)
{
    DummyPlayer player(48000);
    XAudio2Service& service = player.service;
    ASSERT_TRUE(service.hasPlayer());
    // Volume is a percentage: 40 gives a gain of 0.4, and values outside 0..100 end at the nearer
    // limit.
    const std::pair<int, float> cases[] = { { 150, 1.0f }, { -5, 0.0f }, { 40, 0.4f }, { 100, 1.0f } };
    for (const auto& [volume, gain] : cases) {
        service.setVolume(volume);
        EXPECT_FLOAT_EQ(service.gain(), gain) << volume;
    }
}

TEST(XAudio2Service, PlayAndStopLogOncePerChange)
{
    DummyPlayer player(48000);
    XAudio2Service& service = player.service;
    TestSupport::LogCapture log;
    service.play();
    service.play();
    service.stop();
    service.stop();
    EXPECT_EQ(countLines(log, "start audio player"), 1u);
    EXPECT_EQ(countLines(log, "stop audio player"), 1u);
    EXPECT_FALSE(service.isPlaying());
}

// play is never called, so no block can finish and the counts are exact: 441 + 882 frames at 8
// bytes make 10584 bytes, before and after the rate change.
TEST(XAudio2Service, NewRateKeepsTheQueuedBlocks)
{
    DummyPlayer player(44100);
    XAudio2Service& service = player.service;
    queue(service, { 441, 882 });
    service.createPlayer(48000);
    EXPECT_TRUE(service.hasPlayer());
    EXPECT_EQ(XAudio2ServiceProbe::sampleRate(service), 48000u);
    EXPECT_EQ(service.queuedBlocks(), 2u);
    EXPECT_EQ(service.queuedBytes(), (441u + 882u) * 8);
    service.clearBuffer();
    EXPECT_EQ(service.queuedBlocks(), 0u);
    EXPECT_EQ(service.queuedBytes(), 0u);
}

TEST(XAudio2Service, WithoutADeviceEverythingIsSilentAndNothingThrows)
{
    TestSupport::AudioDriver driver("no-such-driver");
    // The capture has to exist before createPlayer, whose warning and error are checked below.
    TestSupport::LogCapture log;
    XAudio2Service service;
    service.createPlayer(48000);
    EXPECT_TRUE(log.contains("WARN", "audio player initialize failed."));
    EXPECT_TRUE(log.contains("ERROR", "SDL_InitSubSystem"));
    EXPECT_FALSE(service.hasPlayer());
    service.setVolume(50);
    service.play();
    service.submitBuffer(block(100));
    service.clearBuffer();
    service.stop();
    EXPECT_FALSE(service.isPlaying());
    EXPECT_EQ(service.queuedBlocks(), 0u);
    EXPECT_FALSE(log.contains("INFO", "start audio player"));
}

TEST(XAudio2Service, AFailedStartIsTriedAgainOnTheNextCall)
{
    // The service is declared outside the inner scope so that the same object sees both drivers.
    // The failing driver is gone before the working one is set.
    XAudio2Service service;
    {
        TestSupport::AudioDriver driver("no-such-driver");
        service.createPlayer(48000);
        EXPECT_FALSE(service.hasPlayer());
    }
    TestSupport::AudioDriver driver("dummy");
    service.createPlayer(48000);
    EXPECT_TRUE(service.hasPlayer());
}

TEST(XAudio2Service, PlayedBlocksAreFreedOldestFirst)
{
    DummyPlayer player(48000);
    XAudio2Service& service = player.service;
    queue(service, { 480, 960, 48000 * 30 }); // the last still playing long after the first two
    // Counted before play, while no block can have been used up.
    EXPECT_EQ(service.queuedBlocks(), 3u);
    service.play();
    // The first two blocks last 30 ms together and the third 30 s. The limit of 20 s ends a stuck
    // wait with a failed check instead of a hang, and is shorter than the third block.
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (service.queuedBlocks() > 1 && std::chrono::steady_clock::now() < end) {
        std::this_thread::yield();
        service.releasePlayedBuffers();
    }
    EXPECT_EQ(service.queuedBlocks(), 1u);
    // The byte count shows which block is left: 11520000 bytes is the 30 s block, whereas the
    // others hold 3840 and 7680.
    EXPECT_EQ(service.queuedBytes(), 48000u * 30 * 8);
    // Release also drops the block that is still playing, so the byte count returns to 0.
    service.release();
    EXPECT_FALSE(service.hasPlayer());
    EXPECT_EQ(service.queuedBytes(), 0u);
}

} // namespace
