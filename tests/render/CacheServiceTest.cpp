// The cache service: its caches with their settings, the published scratch buffers, and
// the effects' access to it.
#include "render/CacheService.h"

#include <gtest/gtest.h>

#include <QImage>

#include "TestMediaAccess.h"
#include "foundation/IniFile.h"
#include "foundation/Singleton.h"
#include "foundation/StringHelper.h"
#include "platform/gpu/TexturePool.h"
#include "platform/gpu/TexturePoolProbe.h"
#include "render/CacheInstance.h"
#include "render/PreLoadCacheProbe.h"
#include "render/SizedCacheProbe.h"
#include "support/GpuSkip.h"
#include "support/TempFolder.h"

namespace {

// Gives a test access to the service pointer that effects inherit from CacheInstance.
class CacheUser : public Cache::CacheInstance {
public:
    Cache::CacheService* service() const { return cacheService; }
};

TEST(CacheService, CachesTakeTheirSizesFromSectionCacheAndWriteThemBack)
{
    // Declared outside the block because the sizes are written back when the service is destroyed,
    // so the settings have to outlive it.
    System::IniFile settings;
    settings.getValue("Cache", "AudioCacheSize").text = "32";
    settings.getValue("Cache", "WaveformCacheSize").text = "3";
    {
        Cache::CacheService service(std::make_shared<RenderTest::TestMediaAccess>(), settings);
        EXPECT_EQ(service.audioCache.size(), 32);
        // Sizes are in megabytes and budgets in bytes, so 32 becomes 32 × 1048576.
        EXPECT_EQ(System::PreLoadCacheProbe::budgetBytes(Cache::SizedCacheProbe::preloadCache(service.audioCache)),
            32ull << 20);
        // The image and model sizes were not set, so these are the defaults.
        EXPECT_EQ(service.imageCache.size(), 768);
        EXPECT_EQ(service.modelCache.size(), 64);
        EXPECT_EQ(service.waveformCache.size(), 3);
        EXPECT_EQ(System::PreLoadCacheProbe::budgetBytes(Cache::SizedCacheProbe::preloadCache(service.waveformCache)),
            3ull << 20);
        // Changed at run time, so that the check below can tell a written-back size from the
        // default of 64.
        service.modelCache.setSize(10);
    }
    // Read only after the block has closed. Defaults that were never in the settings are written
    // too, such as 768 for images.
    EXPECT_EQ(settings.getValue("Cache", "AudioCacheSize").toInt(0), 32);
    EXPECT_EQ(settings.getValue("Cache", "ImageCacheSize").toInt(0), 768);
    EXPECT_EQ(settings.getValue("Cache", "ModelCacheSize").toInt(0), 10);
    EXPECT_EQ(settings.getValue("Cache", "WaveformCacheSize").toInt(0), 3);
}

TEST(CacheService, TheScratchBuffersArePublishedWhileTheServiceLives)
{
    System::IniFile settings;
    // Nothing is published before a service exists, and the same holds again once it is gone.
    EXPECT_EQ(System::ScratchBufferSet::current(), nullptr);
    {
        Cache::CacheService service(nullptr, settings);
        EXPECT_EQ(System::ScratchBufferSet::current(), &service.scratchBuffers);
        // A second set does not replace the published one.
        System::ScratchBufferSet other;
        EXPECT_EQ(System::ScratchBufferSet::current(), &service.scratchBuffers);
    }
    EXPECT_EQ(System::ScratchBufferSet::current(), nullptr);
}

// A service built without media access still answers reads, with an empty result instead of a
// failure.
TEST(CacheService, WithoutInputNoFileOpens)
{
    System::IniFile settings;
    Cache::CacheService service(nullptr, settings);
    EXPECT_FALSE(service.imageCache.getImage(L"/nowhere/a.png"));
    EXPECT_FALSE(service.audioCache.readAudio(L"/nowhere/a.wav", 0, { 0, 44100 }, 10, 0.0, 1.0));
}

TEST(CacheService, EffectsFindTheProcessWideService)
{
    System::IniFile settings;
    // Without a process-wide service the pointer is null, so an effect has to check it before use.
    EXPECT_EQ(CacheUser().service(), nullptr);
    // Hold creates the service and registers it for its own lifetime. The service constructed
    // directly in other tests is not reached this way.
    System::Singleton<Cache::CacheService>::Hold hold(nullptr, settings);
    EXPECT_EQ(CacheUser().service(), &*hold);
}

// The edit menu's cache discard: whatever was read before is read again afterwards.
TEST(CacheService, EmptyingDropsEveryCachedReadAndClosesTheInputFiles)
{
    TestSupport::TempFolder folder;
    const std::string image = folder.file("a.png");
    QImage picture(4, 2, QImage::Format_ARGB32);
    picture.fill(qRgba(10, 200, 30, 255));
    ASSERT_TRUE(picture.save(QString::fromStdString(image), "png"));
    auto access = std::make_shared<RenderTest::TestMediaAccess>();
    // One second of sound at 44100 Hz, which readAll then reads.
    access->addAudio(L"ramp", { 44100, 44100 });
    System::IniFile settings;
    Cache::CacheService service(access, settings);
    auto readAll = [&] {
        EXPECT_TRUE(service.imageCache.getImage(System::toWide(image)));
        EXPECT_TRUE(service.audioCache.readAudio(L"ramp", 0, { 0, 44100 }, 10, 0.0, 1.0));
    };
    // The second pass has to be served from the cache, which is why the decode count below is
    // still 1.
    readAll();
    readAll();
    EXPECT_EQ(access->imageDecodes.load(), 1);
    // The count is remembered instead of compared with a fixed number, because one readAudio may
    // need several reads of the source.
    const int audioReads = access->audioReads.load();
    // Makes sure something was charged, so that the zero after emptying means a real drop.
    EXPECT_GT(System::PreLoadCacheProbe::totalBytes(Cache::SizedCacheProbe::preloadCache(service.imageCache)), 0u);

    service.emptyAll();
    EXPECT_EQ(System::PreLoadCacheProbe::totalBytes(Cache::SizedCacheProbe::preloadCache(service.imageCache)), 0u);
    EXPECT_EQ(System::PreLoadCacheProbe::totalBytes(Cache::SizedCacheProbe::preloadCache(service.audioCache)), 0u);
    // Emptying also passes through to the media access, which closes the input files it kept open.
    EXPECT_EQ(access->fileCacheClears.load(), 1);
    readAll();
    // The picture is decoded a second time, which shows that the entry itself went and not just
    // its byte count.
    EXPECT_EQ(access->imageDecodes.load(), 2);
    EXPECT_GT(access->audioReads.load(), audioReads);
}

// The discard also frees the GPU memory the frames' textures held once they went idle.
TEST(CacheService, EmptyingFreesTheIdleGpuTextures)
{
    // Needs a real device and is skipped without one.
    VETREL2_REQUIRE_GPU();
    auto& pool = Platform::Gpu::TexturePool::get();
    // Releasing the texture at once returns it to the pool as idle. The assertion below confirms
    // that there is something to free.
    pool.acquire({ 64, 64, Platform::Gpu::Format::RGBA8, true, false }).reset();
    ASSERT_GT(Platform::Gpu::TexturePoolProbe::idleCount(pool), 0u);
    System::IniFile settings;
    Cache::CacheService service(nullptr, settings);
    service.emptyAll();
    EXPECT_EQ(Platform::Gpu::TexturePoolProbe::idleCount(pool), 0u);
    EXPECT_EQ(Platform::Gpu::TexturePoolProbe::idleBytes(pool), 0u);
}

// The adjust flag travels inside the key as a leading star, so the adjusted and the plain form of
// one file are separate entries. The reader gets the path without the star and the flag as a bool.
TEST(ModelCache, KeysTellTheReaderWhetherToAdjustTheModel)
{
    System::IniFile settings;
    Cache::ModelCache cache(settings);
    EXPECT_EQ(Cache::ModelCache::makeKey(L"/m/a.obj", true).name, L"*/m/a.obj");
    EXPECT_EQ(Cache::ModelCache::makeKey(L"/m/a.obj", false).name, L"/m/a.obj");

    // Without a reader nothing loads.
    EXPECT_FALSE(cache.getModel(Cache::ModelCache::makeKey(L"/m/a.obj", false)));

    std::vector<std::pair<std::wstring, bool>> asked;
    // Records what it was asked for and returns an empty model, since only the arguments matter
    // here.
    cache.setModelReader([&](const std::wstring& path, bool adjust) {
        asked.emplace_back(path, adjust);
        return Cache::ModelCache::LoadedModel {};
    });
    cache.getModel(Cache::ModelCache::makeKey(L"/m/a.obj", true));
    // This key already gave nothing before the reader was set. That it reaches the reader now
    // shows the earlier miss was not kept.
    cache.getModel(Cache::ModelCache::makeKey(L"/m/a.obj", false));
    ASSERT_EQ(asked.size(), 2u);
    EXPECT_EQ(asked[0], std::make_pair(std::wstring(L"/m/a.obj"), true));
    EXPECT_EQ(asked[1], std::make_pair(std::wstring(L"/m/a.obj"), false));
}

} // namespace
