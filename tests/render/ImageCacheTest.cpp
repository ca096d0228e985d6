// The image cache: image files decoded once through the input access, the budget in
// decoded bytes, and scene frames that only a preload renders.
#include "render/ImageCache.h"

#include <gtest/gtest.h>

#include <QImage>

#include <chrono>
#include <future>
#include <vector>

#include "TestMediaAccess.h"
#include "foundation/IniFile.h"
#include "foundation/StringHelper.h"
#include "render/MediaSources.h"
#include "render/PreLoadCacheProbe.h"
#include "render/SizedCacheProbe.h"
#include "support/TempFolder.h"

namespace {

using ImagePtr = std::shared_ptr<Media::ImageBuffer>;

// Waits at most 30 seconds for a result. On a timeout it aborts the process, because the
// destructor of a future from std::async would otherwise block on the same stuck thread.
template <typename T> T waitFor(std::future<T>& result)
{
    if (result.wait_for(std::chrono::seconds(30)) != std::future_status::ready) {
        ADD_FAILURE() << "a cache wait did not end";
        std::abort();
    }
    return result.get();
}

// Member order matters: sources is built from access, so access has to be declared above it.
// Scenes are not connected until a test calls setSceneSource, and each test creates its own cache
// after filling in the settings it needs.
class ImageCacheTest : public ::testing::Test {
protected:
    TestSupport::TempFolder folder;
    std::shared_ptr<RenderTest::TestMediaAccess> access = std::make_shared<RenderTest::TestMediaAccess>();
    std::shared_ptr<RenderTest::TestScenes> scenes = std::make_shared<RenderTest::TestScenes>();
    Cache::MediaSources sources { access };
    System::IniFile settings;

    // A PNG of that size, filled with one colour.
    std::wstring writeImage(const std::string& name, int width, int height)
    {
        QImage picture(width, height, QImage::Format_ARGB32);
        picture.fill(qRgba(10, 200, 30, 255));
        const std::string path = folder.file(name);
        EXPECT_TRUE(picture.save(QString::fromStdString(path), "png"));
        return System::toWide(path);
    }
};

// The second read returns the same pointer, so callers share one decoded picture. The cache is
// charged pitch × height, the size of the pixel data in memory and not that of the PNG file.
TEST_F(ImageCacheTest, AnImageIsDecodedOnceAndChargedItsPixelBytes)
{
    Cache::ImageCache cache(sources, settings);
    const std::wstring file = writeImage("a.png", 16, 8);
    auto first = cache.getImage(file);
    ASSERT_TRUE(first);
    EXPECT_EQ(first->width, 16u);
    EXPECT_EQ(cache.getImage(file), first);
    EXPECT_EQ(access->imageDecodes.load(), 1);
    EXPECT_EQ(System::PreLoadCacheProbe::totalBytes(Cache::SizedCacheProbe::preloadCache(cache)), first->pixels.size());
    EXPECT_EQ(Cache::ImageCache::entrySize(*first), first->pitch * first->height);
}

// Neither an undecodable file, an empty name nor a missing file throws. Each gives null, and the
// empty key list shows that no failed entry stays behind.
TEST_F(ImageCacheTest, AFileThatDoesNotDecodeGivesNothingAndCachesNothing)
{
    Cache::ImageCache cache(sources, settings);
    const std::string broken = folder.write("broken.png", "not a picture");
    EXPECT_FALSE(cache.getImage(System::toWide(broken)));
    EXPECT_FALSE(cache.getImage(L""));
    EXPECT_FALSE(cache.getVideoFrame(System::toWide(folder.file("missing.png")), 0, 0.0));
    EXPECT_TRUE(System::PreLoadCacheProbe::keys(Cache::SizedCacheProbe::preloadCache(cache)).empty());
}

TEST_F(ImageCacheTest, TheBudgetDropsTheLeastRecentlyUsedPictures)
{
    // Has to be set before the cache is constructed, which is when the size is read.
    settings.getValue("Cache", "ImageCacheSize").text = "1";
    Cache::ImageCache cache(sources, settings);
    EXPECT_EQ(System::PreLoadCacheProbe::budgetBytes(Cache::SizedCacheProbe::preloadCache(cache)), 1u << 20);
    // 256 × 256 RGBA pictures are 256 KB each: four fit into 1 MB.
    std::vector<std::wstring> files;
    // 256 × 256 × 4 is 262144 bytes, so four pictures fill the budget of 1048576 exactly and the
    // fifth forces one out.
    for (int i = 0; i < 5; ++i)
        files.push_back(writeImage("p" + std::to_string(i) + ".png", 256, 256));
    for (int i = 0; i < 4; ++i)
        cache.getImage(files[i]);
    // Reading the first picture again makes the second the least recently used, so adding the
    // fifth drops files[1] and keeps files[0].
    cache.getImage(files[0]);
    cache.getImage(files[4]);
    const auto keys = System::PreLoadCacheProbe::keys(Cache::SizedCacheProbe::preloadCache(cache));
    ASSERT_EQ(keys.size(), 4u);
    // Keys are listed from the most recently used: the fifth picture, then the one that was read
    // again.
    EXPECT_EQ(keys[0].name, files[4]);
    EXPECT_EQ(keys[1].name, files[0]);
    EXPECT_FALSE(System::PreLoadCacheProbe::isCached(
        Cache::SizedCacheProbe::preloadCache(cache), Cache::ImageCacheKey(files[1], 0)));
}

// The size falls back to the default when the settings hold none. setSize changes the byte budget
// at once, while the settings are checked after the cache is destroyed, which is when they are
// written.
TEST_F(ImageCacheTest, TheSizeIsReadFromAndWrittenBackToTheSettings)
{
    {
        Cache::ImageCache cache(sources, settings);
        EXPECT_EQ(cache.size(), Cache::ImageCache::defaultSize);
        cache.setSize(300);
        EXPECT_EQ(System::PreLoadCacheProbe::budgetBytes(Cache::SizedCacheProbe::preloadCache(cache)), 300ull << 20);
    }
    EXPECT_EQ(settings.getValue("Cache", "ImageCacheSize").toInt(0), 300);
}

// Follows one scene frame through a miss, two overlapping renders, a hit and a clear. The test
// scenes only collect the requests, so the test decides when each render finishes by calling its
// done.
TEST_F(ImageCacheTest, ASceneFrameIsRenderedOnlyWhenPreloadedAndReadWithoutWaiting)
{
    sources.setSceneSource(scenes);
    // 30 frames per second with 99 as the last frame.
    scenes->addScene(3, { 30, 1, 44100, 99 });
    Cache::ImageCache cache(sources, settings);

    // Reading a frame nobody asked to render gives nothing and leaves nothing pending.
    EXPECT_FALSE(cache.getVideoFrame(L"*3", 0, 1.0));
    // A pending entry left by the read would make later callers expect a render that nobody had
    // requested.
    EXPECT_FALSE(System::PreLoadCacheProbe::isPending(
        Cache::SizedCacheProbe::preloadCache(cache), Cache::ImageCacheKey(L"*3", 30)));
    EXPECT_TRUE(scenes->images.empty());

    cache.preloadVideoFrame(L"*3", 0, 1.0);
    ASSERT_EQ(scenes->images.size(), 1u);
    // Time turns into a frame at the scene's rate: 1.0 s × 30 = 30, which is also the frame in the
    // cache key.
    EXPECT_EQ(scenes->images[0].frame, 30);
    // A render still under way is not waited for: a render worker reads a scene frame only
    // after its own render delivered it, so workers never wait for each other.
    EXPECT_FALSE(cache.getVideoFrame(L"*3", 0, 1.0));
    // Another worker asking meanwhile renders the frame for itself.
    cache.preloadVideoFrame(L"*3", 0, 1.0);
    // The entry already under way does not hold back the second request, so both now wait for
    // their done.
    ASSERT_EQ(scenes->images.size(), 2u);
    auto image = Media::ImageBuffer::create(Media::PixelFormat::rgba8Unorm, 4, 4);
    // The first delivery fills the entry although the second render is still open.
    scenes->images[0].done(image);
    EXPECT_EQ(cache.getVideoFrame(L"*3", 0, 1.0), image);
    // The second render failing keeps what the first one delivered.
    scenes->images[1].done(nullptr);
    EXPECT_EQ(cache.getVideoFrame(L"*3", 0, 1.0), image);
    // A cached frame is not rendered again.
    cache.preloadVideoFrame(L"*3", 0, 1.0);
    // Still two requests, so the preload stopped at the cached entry.
    EXPECT_EQ(scenes->images.size(), 2u);

    // A scene frame past the end is its last frame; scene entries go with clearSceneEntries.
    cache.preloadVideoFrame(L"*3", 0, 100.0);
    ASSERT_EQ(scenes->images.size(), 3u);
    // 100.0 s would be frame 3000, which is limited to 99.
    EXPECT_EQ(scenes->images[2].frame, 99);
    scenes->images[2].done(image);
    cache.clearSceneEntries();
    // Both cached frames, 30 and 99, belong to a scene, so clearing the scene entries leaves the
    // cache empty.
    EXPECT_TRUE(System::PreLoadCacheProbe::keys(Cache::SizedCacheProbe::preloadCache(cache)).empty());
}

// A render can end without a picture in two ways: its callback is destroyed uncalled, or it is
// called with null. In both cases the entry must stop being pending, or the frame could be stuck
// for good.
TEST_F(ImageCacheTest, ADroppedOrFailedSceneRenderLeavesNothingPending)
{
    sources.setSceneSource(scenes);
    scenes->addScene(3, { 30, 1, 44100, 99 });
    Cache::ImageCache cache(sources, settings);
    cache.preloadVideoFrame(L"*3", 0, 0.0);
    ASSERT_EQ(scenes->images.size(), 1u);
    // Clearing the list destroys the stored callback, and that alone has to release the pending
    // entry.
    scenes->images.clear(); // the render worker dropped the request without calling back
    EXPECT_FALSE(System::PreLoadCacheProbe::isPending(
        Cache::SizedCacheProbe::preloadCache(cache), Cache::ImageCacheKey(L"*3", 0)));
    EXPECT_FALSE(cache.getVideoFrame(L"*3", 0, 0.0));

    // A render that fails calls back with nothing: same result, and the next preload tries again.
    cache.preloadVideoFrame(L"*3", 0, 0.0);
    ASSERT_EQ(scenes->images.size(), 1u);
    scenes->images[0].done(nullptr);
    EXPECT_FALSE(System::PreLoadCacheProbe::isPending(
        Cache::SizedCacheProbe::preloadCache(cache), Cache::ImageCacheKey(L"*3", 0)));
    cache.preloadVideoFrame(L"*3", 0, 0.0);
    // The failed request is still in the list, so two means that the second preload sent a new
    // one.
    EXPECT_EQ(scenes->images.size(), 2u);
}

// The first two names hold no usable scene id and the third names a scene that was not added. None
// of them reaches the scene source as a render request, and reading them gives null.
TEST_F(ImageCacheTest, MissingScenesGiveNoPicture)
{
    sources.setSceneSource(scenes);
    scenes->addScene(3, { 30, 1, 44100, 99 });
    Cache::ImageCache cache(sources, settings);
    for (const wchar_t* name : { L"*0", L"*", L"*4" }) {
        cache.preloadVideoFrame(name, 0, 0.0);
        EXPECT_FALSE(cache.getVideoFrame(name, 0, 0.0));
    }
    EXPECT_TRUE(scenes->images.empty());
}

// For track 0 the key is the plain file name with frame 0. Track 51 is beyond the range a track
// prefix can express, and the exception from building the name reaches the caller.
TEST_F(ImageCacheTest, VideoFramesOfATrackAreKeyedByTheTrackName)
{
    Cache::ImageCache cache(sources, settings);
    const std::wstring file = writeImage("v.png", 4, 4);
    EXPECT_TRUE(cache.getVideoFrame(file, 0, 0.0));
    EXPECT_TRUE(System::PreLoadCacheProbe::isCached(
        Cache::SizedCacheProbe::preloadCache(cache), Cache::ImageCacheKey(file, 0)));
    EXPECT_THROW(cache.getVideoFrame(file, 51, 0.0), std::exception);
}

TEST(ImageCacheConcurrency, ThreadsAskingForOneFileDecodeItOnce)
{
    TestSupport::TempFolder folder;
    auto access = std::make_shared<RenderTest::TestMediaAccess>();
    // Declared ahead of the readers because the access keeps a raw pointer to it. The futures are
    // destroyed first, and that waits for their threads.
    RenderTest::Gate gate;
    access->decodeGate = &gate;
    Cache::MediaSources sources(access);
    System::IniFile settings;
    Cache::ImageCache cache(sources, settings);
    QImage picture(32, 32, QImage::Format_ARGB32);
    picture.fill(qRgba(1, 2, 3, 255));
    const std::string path = folder.file("shared.png");
    ASSERT_TRUE(picture.save(QString::fromStdString(path), "png"));
    const std::wstring file = System::toWide(path);

    std::vector<std::future<ImagePtr>> readers;
    for (int i = 0; i < 8; ++i)
        readers.push_back(std::async(std::launch::async, [&, i] {
            // Odd threads preload before they read and even ones read directly, so both ways of
            // requesting the file compete for the same entry.
            if (i % 2)
                cache.preloadImage(file);
            return cache.getImage(file);
        }));
    // Decoding is held at the gate until the threads have been launched, which makes it likely
    // that several ask while the first decode is still running. A thread that comes later finds
    // the cached picture, so the count is 1 either way.
    gate.open();
    std::vector<ImagePtr> images;
    for (auto& reader : readers)
        images.push_back(waitFor(reader));
    EXPECT_EQ(access->imageDecodes.load(), 1);
    for (const auto& image : images) {
        ASSERT_TRUE(image);
        // The same pointer for each thread, not merely equal pixels.
        EXPECT_EQ(image, images.front());
    }
}

} // namespace
