// The audio cache: one-second source blocks read out at the output rate, offset and
// speed; scene blocks rendered only on request.
#include "render/AudioCache.h"

#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <vector>

#include "TestMediaAccess.h"
#include "foundation/IniFile.h"
#include "media/AudioBlockBuffer.h"
#include "render/MediaSources.h"
#include "render/PreLoadCacheProbe.h"
#include "render/SizedCacheProbe.h"

namespace {

using BlockPtr = std::shared_ptr<Media::AudioBlockBuffer>;

// An empty vector stands for a null block, so a refused read shows up as a failed comparison with
// the expected samples instead of a null dereference.
std::vector<float> leftOf(const BlockPtr& block)
{
    return block ? std::vector<float>(block->left(), block->left() + block->samples()) : std::vector<float>();
}
std::vector<float> rightOf(const BlockPtr& block)
{
    return block ? std::vector<float>(block->right(), block->right() + block->samples()) : std::vector<float>();
}

// The source is a ramp whose left samples equal their own index and whose right samples are the
// negated index, so an expected value directly names the source position that was read. One-second
// blocks hold 8 samples here, so the 28 samples fill blocks 0 to 2 and half of block 3.
class AudioCacheTest : public ::testing::Test {
protected:
    std::shared_ptr<RenderTest::TestMediaAccess> access = std::make_shared<RenderTest::TestMediaAccess>();
    std::shared_ptr<RenderTest::TestScenes> scenes = std::make_shared<RenderTest::TestScenes>();
    // Members are constructed in declaration order: access must come before sources, and both
    // sources and settings before cache, which takes them in its constructor.
    Cache::MediaSources sources { access };
    System::IniFile settings;
    Cache::AudioCache cache { sources, settings };

    void SetUp() override
    {
        // 3.5 seconds at 8 samples per second.
        access->addAudio(L"ramp.wav", { 8, 28 });
    }
    BlockPtr read(int64_t sample, uint32_t rate, int count, double offset = 0.0, double speed = 1.0)
    {
        return cache.readAudio(L"ramp.wav", 0, { sample, rate }, count, offset, speed);
    }
};

TEST_F(AudioCacheTest, EqualRatesCopyTheSourceAcrossABlockBoundary)
{
    // Samples 6 and 7 come from block 0, and 8 to 10 from block 1.
    auto block = read(6, 8, 5);
    ASSERT_TRUE(block);
    EXPECT_EQ(block->channels(), 2);
    EXPECT_EQ(leftOf(block), (std::vector<float> { 6, 7, 8, 9, 10 }));
    EXPECT_EQ(rightOf(block), (std::vector<float> { -6, -7, -8, -9, -10 }));
    EXPECT_TRUE(System::PreLoadCacheProbe::isCached(
        Cache::SizedCacheProbe::preloadCache(cache), Cache::AudioCacheKey(L"ramp.wav", 0)));
    EXPECT_TRUE(System::PreLoadCacheProbe::isCached(
        Cache::SizedCacheProbe::preloadCache(cache), Cache::AudioCacheKey(L"ramp.wav", 1)));
    // Two blocks of two channels, 8 samples each, 4 bytes a sample: 128 bytes.
    EXPECT_EQ(System::PreLoadCacheProbe::totalBytes(Cache::SizedCacheProbe::preloadCache(cache)), 2u * 2 * 8 * 4);
}

TEST_F(AudioCacheTest, BackwardsPlayGivesTheSameSamplesReversed)
{
    // A negative speed still covers samples 6 to 10 forward from the start position; only the
    // order of the result is turned round.
    EXPECT_EQ(leftOf(read(6, 8, 5, 0.0, -1.0)), (std::vector<float> { 10, 9, 8, 7, 6 }));
}

TEST_F(AudioCacheTest, OffsetAndSpeedMoveTheSourcePosition)
{
    struct Case {
        const char* name;
        int64_t sample;
        uint32_t rate;
        int count;
        double offset;
        double speed;
        std::vector<float> left;
    };
    // Where the source is stepped through faster than one sample per output, neighbours are
    // averaged: double speed from sample 1 starts at source sample 2 and gives (2 + 3) / 2 = 2.5.
    // Where it is stepped through slower, values are interpolated, as in 1, 1.5, 2. An offset
    // reaching before the source is held at its start, while a negative position without offset
    // yields silence until sample 0.
    const Case cases[] = {
        { "offset of one second", 0, 8, 3, 1.0, 1.0, { 8, 9, 10 } },
        { "start before the source", 0, 8, 3, -2.0, 1.0, { 0, 1, 2 } },
        { "position before the source without offset", -2, 8, 4, 0.0, 1.0, { 0, 0, 0, 1 } },
        { "more than a second before the source", -9, 8, 11, 0.0, 1.0, { 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1 } },
        { "past the end of the source", 26, 8, 5, 0.0, 1.0, { 26, 27, 0, 0, 0 } },
        { "output at twice the rate", 2, 16, 4, 0.0, 1.0, { 1, 1.5, 2, 2.5 } },
        { "output at half the rate", 1, 4, 3, 0.0, 1.0, { 2.5, 4.5, 6.5 } },
        { "double speed", 1, 8, 3, 0.0, 2.0, { 2.5, 4.5, 6.5 } },
        { "half speed", 2, 8, 4, 0.0, 0.5, { 1, 1.5, 2, 2.5 } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(leftOf(read(c.sample, c.rate, c.count, c.offset, c.speed)), c.left);
    }
}

TEST_F(AudioCacheTest, AMissingBlockSilencesTheRestOfTheRead)
{
    // Block 1 holds samples 8 to 15, so each read below keeps only what lies in front of sample 8.
    access->failAudioBlock(1);
    EXPECT_EQ(leftOf(read(6, 8, 4)), (std::vector<float> { 6, 7, 0, 0 }));
    // Backwards, the part read before the gap is reversed on its own.
    EXPECT_EQ(leftOf(read(5, 8, 5, 0.0, -1.0)), (std::vector<float> { 7, 6, 5, 0, 0 }));
    // A first block that cannot be had gives a silent block.
    EXPECT_EQ(leftOf(read(8, 8, 2)), (std::vector<float> { 0, 0 }));
}

TEST_F(AudioCacheTest, SourcesWithoutARateGiveNothing)
{
    EXPECT_FALSE(cache.readAudio(L"unknown.wav", 0, { 0, 8 }, 4, 0.0, 1.0));
    EXPECT_FALSE(cache.readAudio(L"*5", 0, { 0, 8 }, 4, 0.0, 1.0)); // no scenes installed
    // Unlike the two sources above, which answer with a null block, this request ends in an
    // exception.
    EXPECT_THROW(cache.readAudio(L"ramp.wav", 51, { 0, 8 }, 4, 0.0, 1.0), std::exception);
}

TEST_F(AudioCacheTest, PreloadQueuesEveryBlockTheReadWillNeed)
{
    // Twelve samples from 6 end at 17, just inside block 2, so block 3 must stay unread.
    cache.preloadAudio(L"ramp.wav", 0, { 6, 8 }, 12, 0.0, 1.0);
    Cache::SizedCacheProbe::preloadCache(cache).clear(); // waits for the queued loads; then check what they read
    EXPECT_EQ(access->audioReads.load(), 3); // blocks 0, 1 and 2 (samples 6 to 18)
}

TEST_F(AudioCacheTest, SceneBlocksAreRenderedOnRequestAndReadWithoutWaiting)
{
    sources.setSceneSource(scenes);
    scenes->addScene(2, { 30, 1, 8, 10 });

    // A read of a block nobody requested is silent and asks for nothing.
    EXPECT_EQ(leftOf(cache.readAudio(L"*2", 0, { 0, 8 }, 2, 0.0, 1.0)), (std::vector<float> { 0, 0 }));
    // The list collects the render requests made to the scene source; empty means the read started
    // none.
    EXPECT_TRUE(scenes->audio.empty());

    // Samples 4 to 11 straddle blocks 0 and 1, hence two requests, in block order.
    cache.preloadAudio(L"*2", 0, { 4, 8 }, 8, 0.0, 1.0);
    ASSERT_EQ(scenes->audio.size(), 2u);
    EXPECT_EQ(scenes->audio[0].block, 0);
    EXPECT_EQ(scenes->audio[1].block, 1);
    // Blocks still being rendered are silence, not a wait.
    EXPECT_EQ(leftOf(cache.readAudio(L"*2", 0, { 4, 8 }, 2, 0.0, 1.0)), (std::vector<float> { 0, 0 }));

    auto rendered = std::make_shared<Media::AudioBlockBuffer>();
    rendered->resize(8, 2);
    for (int i = 0; i < 8; ++i)
        rendered->left()[i] = rendered->right()[i] = float(100 + i);
    // Calling done hands the finished block to the cache, which makes samples 4 to 7 readable
    // below as 104 to 107.
    scenes->audio[0].done(rendered);
    // Destroying the request without calling done must also end its pending state; the block then
    // reads as silence.
    scenes->audio.pop_back(); // the second block's render is dropped
    EXPECT_FALSE(System::PreLoadCacheProbe::isPending(
        Cache::SizedCacheProbe::preloadCache(cache), Cache::AudioCacheKey(L"*2", 1)));
    EXPECT_EQ(leftOf(cache.readAudio(L"*2", 0, { 4, 8 }, 8, 0.0, 1.0)),
        (std::vector<float> { 104, 105, 106, 107, 0, 0, 0, 0 }));

    cache.clearSceneEntries();
    EXPECT_TRUE(System::PreLoadCacheProbe::keys(Cache::SizedCacheProbe::preloadCache(cache)).empty());
}

} // namespace

namespace {

// Eight threads want the same 20 blocks at once, half of them queuing preloads first, so direct
// reads and queued loads compete for the same keys.
TEST(AudioCacheConcurrency, ThreadsReadingOneFileReadEachBlockOnce)
{
    auto access = std::make_shared<RenderTest::TestMediaAccess>();
    access->addAudio(L"long.wav", { 1000, 20000 }); // 20 blocks, all of them read below
    Cache::MediaSources sources(access);
    System::IniFile settings;
    Cache::AudioCache cache(sources, settings);

    // Declared after the cache so that it is destroyed first: futures from std::async wait for
    // their threads, which still use the cache by reference.
    std::vector<std::future<BlockPtr>> readers;
    for (int t = 0; t < 8; ++t)
        readers.push_back(std::async(std::launch::async, [&cache, t] {
            if (t % 2)
                cache.preloadAudio(L"long.wav", 0, { 0, 2000 }, 39000, 0.0, 1.0);
            return cache.readAudio(L"long.wav", 0, { 0, 2000 }, 39000, 0.0, 1.0);
        }));
    std::vector<BlockPtr> blocks;
    for (auto& reader : readers) {
        // Aborting is deliberate: leaving the test normally would block in the destructor of the
        // stuck future and hang the whole run.
        if (reader.wait_for(std::chrono::seconds(30)) != std::future_status::ready) {
            ADD_FAILURE() << "an audio read did not end";
            std::abort();
        }
        blocks.push_back(reader.get());
    }
    // One read per block in total, not per thread: 39000 samples at 2000 a second are 19.5
    // seconds, which touch 20 blocks.
    EXPECT_EQ(access->audioReads.load(), 20);
    for (const auto& block : blocks) {
        ASSERT_TRUE(block);
        ASSERT_EQ(block->samples(), 39000);
        // Output sample 38999 lies at source position 38999 / 2 = 19499.5, a value a float holds
        // exactly, so plain equality works.
        EXPECT_EQ(block->left()[38999], 19499.5f); // halfway between two source samples
        EXPECT_EQ(leftOf(block), leftOf(blocks.front()));
    }
}

} // namespace
