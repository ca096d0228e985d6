// The waveform cache: summaries built on its worker from the audio cache's blocks, never
// waited for by a request, given up while playback runs or the cache is drained.
#include "render/WaveformCache.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <future>
#include <stdexcept>
#include <thread>
#include <vector>

#include "TestMediaAccess.h"
#include "foundation/IniFile.h"
#include "media/WaveformBuffer.h"
#include "render/AudioCache.h"
#include "render/MediaSources.h"
#include "render/PreLoadCacheProbe.h"
#include "render/SizedCacheProbe.h"
#include "render/WaveformCacheProbe.h"
#include "support/WaitableCount.h"

namespace {

using namespace std::chrono_literals;

// Stops a build on its worker at one of its checks until the test lets it go.
class HeldCheck {
public:
    std::atomic<int> holdAtCall { 0 }; // 0: never hold
    std::atomic<int> calls { 0 };
    std::promise<void> reached;
    RenderTest::Gate release;

    bool operator()()
    {
        if (++calls == holdAtCall.load()) {
            reached.set_value();
            release.wait();
        }
        return false;
    }
};

std::vector<uint8_t> bytesOf(const std::shared_ptr<Media::WaveformBuffer>& summary)
{
    return summary ? std::vector<uint8_t>(summary->pairs(), summary->pairs() + summary->byteSize())
                   : std::vector<uint8_t>();
}

// The ramp source at 8 samples per second: sample n is n on the left and -n on the right.
// Column c of a second holds sample (c + 1) / 16 - 1 when c + 1 is a multiple of 16 and
// no sample otherwise, so a column is (0, 255) over a non-zero sample and (128, 128)
// over silence or nothing.
std::vector<uint8_t> expectedRamp(int seconds, int64_t length, int missingSecond = -1)
{
    std::vector<uint8_t> bytes;
    for (int s = 0; s < seconds; ++s) {
        for (int c = 0; c < 128; ++c) {
            if (s == missingSecond) {
                bytes.insert(bytes.end(), { 0, 0 });
                continue;
            }
            const int64_t n = (c + 1) % 16 == 0 ? 8 * s + (c + 1) / 16 - 1 : 0;
            const bool loud = n != 0 && n < length;
            bytes.insert(bytes.end(), { uint8_t(loud ? 0 : 128), uint8_t(loud ? 255 : 128) });
        }
    }
    return bytes;
}

class WaveformCacheTest : public ::testing::Test {
protected:
    std::shared_ptr<RenderTest::TestMediaAccess> access = std::make_shared<RenderTest::TestMediaAccess>();
    Cache::MediaSources sources { access };
    System::IniFile settings;
    Cache::AudioCache audioCache { sources, settings };
    TestSupport::WaitableCount notices;
    Cache::WaveformCache cache { sources, audioCache, settings };

    void SetUp() override
    {
        // 2.5 seconds at 8 samples per second.
        access->addAudio(L"ramp.wav", { 8, 20 });
        cache.setReadyNotice([this] { notices.add(); });
    }
    std::shared_ptr<Media::WaveformBuffer> built(const std::wstring& file, int notice = 1)
    {
        EXPECT_FALSE(cache.requestWaveform(file, 0));
        EXPECT_TRUE(notices.waitFor(notice, 10s));
        return cache.requestWaveform(file, 0);
    }
};

TEST_F(WaveformCacheTest, ARequestQueuesTheBuildAndALaterOneFindsTheSummary)
{
    auto summary = built(L"ramp.wav");
    ASSERT_TRUE(summary);
    // 2.5 seconds round up to three.
    EXPECT_EQ(summary->byteSize(), 768u);
    EXPECT_EQ(bytesOf(summary), expectedRamp(3, 20));
    EXPECT_EQ(System::PreLoadCacheProbe::totalBytes(Cache::SizedCacheProbe::preloadCache(cache)), 768u);
    // The blocks were read through the audio cache, where playback finds them.
    for (int32_t s = 0; s < 3; ++s)
        EXPECT_TRUE(System::PreLoadCacheProbe::isCached(
            Cache::SizedCacheProbe::preloadCache(audioCache), Cache::AudioCacheKey(L"ramp.wav", s)))
            << s;
    EXPECT_EQ(cache.requestWaveform(L"ramp.wav", 0), summary);
    EXPECT_EQ(notices.count(), 1);
}

TEST_F(WaveformCacheTest, AMissingBlockGivesZeroBytes)
{
    access->failAudioBlock(1);
    EXPECT_EQ(bytesOf(built(L"ramp.wav")), expectedRamp(3, 20, 1));
}

TEST_F(WaveformCacheTest, TracksHaveTheirOwnSummariesAndTrackAbove50Throws)
{
    access->addAudio(L":1ramp.wav", { 8, 8 });
    auto track = built(L"ramp.wav");
    ASSERT_TRUE(track);
    EXPECT_FALSE(cache.requestWaveform(L"ramp.wav", 1));
    ASSERT_TRUE(notices.waitFor(2, 10s));
    auto second = cache.requestWaveform(L"ramp.wav", 1);
    ASSERT_TRUE(second);
    EXPECT_EQ(bytesOf(second), expectedRamp(1, 8));
    EXPECT_THROW(cache.requestWaveform(L"ramp.wav", 51), std::exception);
}

TEST_F(WaveformCacheTest, AFileThatCannotBeOpenedIsRequeuedByALaterRequest)
{
    EXPECT_FALSE(cache.requestWaveform(L"later.wav", 0));
    // Waits for the build without making the cache busy, which would stop it early.
    Cache::SizedCacheProbe::preloadCache(cache).flushWorker();
    EXPECT_FALSE(System::PreLoadCacheProbe::isPending(
        Cache::SizedCacheProbe::preloadCache(cache), Cache::WaveformCacheKey(L"later.wav", 0)));
    EXPECT_EQ(notices.count(), 0);
    access->addAudio(L"later.wav", { 8, 8 });
    EXPECT_EQ(bytesOf(built(L"later.wav")), expectedRamp(1, 8));
}

TEST_F(WaveformCacheTest, PlaybackStartedDuringABuildStopsItAndTheNextRequestRebuilds)
{
    std::atomic<bool> playing { false };
    std::atomic<int> checks { 0 };
    // Checks come before opening, after opening and after each second: playback starts
    // after the first second.
    cache.setBuildStop([&] {
        if (++checks == 3)
            playing = true;
        return playing.load();
    });
    EXPECT_FALSE(cache.requestWaveform(L"ramp.wav", 0));
    Cache::SizedCacheProbe::preloadCache(cache).flushWorker();
    EXPECT_EQ(checks.load(), 3);
    EXPECT_EQ(access->audioReads.load(), 1);
    EXPECT_FALSE(System::PreLoadCacheProbe::isCached(
        Cache::SizedCacheProbe::preloadCache(cache), Cache::WaveformCacheKey(L"ramp.wav", 0)));
    EXPECT_EQ(notices.count(), 0);

    playing = false;
    EXPECT_EQ(bytesOf(built(L"ramp.wav")), expectedRamp(3, 20));
}

TEST_F(WaveformCacheTest, DrainMakesARunningBuildGiveUpAndClearsBusyAfterwards)
{
    HeldCheck check;
    check.holdAtCall = 2; // after the file is opened
    auto reached = check.reached.get_future();
    cache.setBuildStop(std::ref(check));
    EXPECT_FALSE(cache.requestWaveform(L"ramp.wav", 0));
    ASSERT_EQ(reached.wait_for(10s), std::future_status::ready);

    auto drained = std::async(std::launch::async, [this] { cache.drain(); });
    const auto deadline = std::chrono::steady_clock::now() + 10s;
    while (!Cache::WaveformCacheProbe::isBusy(cache) && std::chrono::steady_clock::now() < deadline)
        std::this_thread::yield();
    ASSERT_TRUE(Cache::WaveformCacheProbe::isBusy(cache));
    check.release.open();
    ASSERT_EQ(drained.wait_for(10s), std::future_status::ready);

    EXPECT_FALSE(Cache::WaveformCacheProbe::isBusy(cache));
    EXPECT_EQ(access->audioReads.load(), 0);
    EXPECT_FALSE(System::PreLoadCacheProbe::isCached(
        Cache::SizedCacheProbe::preloadCache(cache), Cache::WaveformCacheKey(L"ramp.wav", 0)));
    EXPECT_EQ(bytesOf(built(L"ramp.wav")), expectedRamp(3, 20));
}

TEST_F(WaveformCacheTest, RequestsBeyondTwoWaitingBuildsAreDroppedWithoutWaiting)
{
    for (const wchar_t* name : { L"a.wav", L"b.wav", L"c.wav", L"d.wav" })
        access->addAudio(name, { 8, 8 });
    HeldCheck check;
    check.holdAtCall = 1;
    auto reached = check.reached.get_future();
    cache.setBuildStop(std::ref(check));
    EXPECT_FALSE(cache.requestWaveform(L"a.wav", 0));
    ASSERT_EQ(reached.wait_for(10s), std::future_status::ready);

    // a runs, b and c wait: d is dropped, and a request for a waiting file queues nothing.
    for (const wchar_t* name : { L"b.wav", L"c.wav", L"d.wav", L"b.wav" })
        EXPECT_FALSE(cache.requestWaveform(name, 0));
    EXPECT_EQ(Cache::SizedCacheProbe::preloadCache(cache).queuedLoads(), 2u);
    EXPECT_FALSE(System::PreLoadCacheProbe::isPending(
        Cache::SizedCacheProbe::preloadCache(cache), Cache::WaveformCacheKey(L"d.wav", 0)));

    check.release.open();
    ASSERT_TRUE(notices.waitFor(3, 10s));
    cache.drain();
    for (const wchar_t* name : { L"a.wav", L"b.wav", L"c.wav" })
        EXPECT_TRUE(System::PreLoadCacheProbe::isCached(
            Cache::SizedCacheProbe::preloadCache(cache), Cache::WaveformCacheKey(name, 0)))
            << name;
    EXPECT_FALSE(System::PreLoadCacheProbe::isCached(
        Cache::SizedCacheProbe::preloadCache(cache), Cache::WaveformCacheKey(L"d.wav", 0)));
    EXPECT_EQ(bytesOf(built(L"d.wav", 4)), expectedRamp(1, 8));
}

TEST_F(WaveformCacheTest, ClearDropsTheSummariesAndStopKeepsTheCacheBusy)
{
    ASSERT_TRUE(built(L"ramp.wav"));
    cache.clear();
    EXPECT_FALSE(Cache::WaveformCacheProbe::isBusy(cache));
    EXPECT_EQ(System::PreLoadCacheProbe::totalBytes(Cache::SizedCacheProbe::preloadCache(cache)), 0u);
    EXPECT_TRUE(System::PreLoadCacheProbe::keys(Cache::SizedCacheProbe::preloadCache(cache)).empty());

    cache.stop();
    EXPECT_TRUE(Cache::WaveformCacheProbe::isBusy(cache));
    EXPECT_FALSE(cache.requestWaveform(L"ramp.wav", 0));
    cache.drain();
    EXPECT_TRUE(Cache::WaveformCacheProbe::isBusy(cache));
    EXPECT_FALSE(System::PreLoadCacheProbe::isCached(
        Cache::SizedCacheProbe::preloadCache(cache), Cache::WaveformCacheKey(L"ramp.wav", 0)));
    EXPECT_EQ(notices.count(), 1);
}

} // namespace
