// The VRAM cache: textures kept between frames within the budget, the per-frame byte count
// that switches the store off for one frame, and the render targets of effect instances.
#include "render/VramCache.h"

#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <thread>

#include "media/ResourceBuffer.h"
#include "render/CacheService.h"
#include "render/RenderHarness.h"
#include "render/TestEffects.h"
#include "render/VramCacheProbe.h"

namespace RenderTest {
namespace {

class VramCacheTest : public RenderGpuTest {
protected:
    void SetUp() override
    {
        RenderGpuTest::SetUp();
        if (IsSkipped())
            return;
        auto& h = harness(16, 16);
        media = &h.media();
        vram = std::make_unique<Cache::VramCache>(h.caches().imageCache, settings);
        a = h.solidImage("a", 256, 256, 255, 0, 0);
        b = h.solidImage("b", 256, 256, 0, 255, 0);
        c = h.solidImage("c", 256, 256, 0, 0, 255);
    }
    void TearDown() override
    {
        vram.reset();
        RenderGpuTest::TearDown();
    }

    static constexpr uint64_t texture = 256 * 256 * 8; // half a megabyte
    System::IniFile settings;
    std::unique_ptr<Cache::VramCache> vram;
    TestMediaAccess* media = nullptr; // of the harness whose image cache vram reads
    std::wstring a, b, c;
};

TEST_F(VramCacheTest, StillImagesStayUploadedAndTheLeastRecentlyUsedGoFirst)
{
    EXPECT_EQ(vram->size(), 384);
    vram->setSize(1);
    auto first = vram->get(a);
    ASSERT_TRUE(first);
    EXPECT_EQ(vram->get(a), first);
    vram->get(b);
    vram->get(a); // a is now the most recently used
    vram->get(c);
    EXPECT_EQ(Cache::VramCacheProbe::entryCount(*vram), 2u);
    EXPECT_EQ(Cache::VramCacheProbe::totalBytes(*vram), 2 * texture);
    EXPECT_EQ(vram->get(a), first); // b went, a stayed

    // The caller reads the kept texture, and copies it before writing into it.
    auto own = vram->getImageTexture(a);
    ASSERT_TRUE(own);
    EXPECT_EQ(own->getTexture(), first->getTexture());
    EXPECT_TRUE(own->sharesTexture());
    own->ownTexture();
    EXPECT_NE(own->getTexture(), first->getTexture());
    EXPECT_EQ(own->width, 256u);

    EXPECT_FALSE(vram->getImageTexture(L"/no/such/file.png"));
    vram->clear();
    EXPECT_EQ(Cache::VramCacheProbe::entryCount(*vram), 0u);
    EXPECT_EQ(Cache::VramCacheProbe::totalBytes(*vram), 0u);
}

TEST_F(VramCacheTest, ASizeOfZeroMakesEveryTextureAfreshAndKeepsNothing)
{
    vram->setSize(0);
    vram->beginFrame();
    auto one = vram->getImageTexture(a);
    auto two = vram->getImageTexture(a);
    ASSERT_TRUE(one && two);
    EXPECT_NE(one->getTexture(), two->getTexture());
    EXPECT_EQ(Cache::VramCacheProbe::entryCount(*vram), 0u);
    EXPECT_EQ(Cache::VramCacheProbe::frameBytes(*vram), 2 * texture);
}

TEST_F(VramCacheTest, AFrameOverTheBudgetMakesTheNextFrameBypassTheStore)
{
    vram->setSize(1); // two textures' worth
    vram->beginFrame();
    vram->getImageTexture(a);
    vram->getImageTexture(a);
    EXPECT_EQ(Cache::VramCacheProbe::frameBytes(*vram), 2 * texture);
    EXPECT_EQ(Cache::VramCacheProbe::entryCount(*vram), 1u);

    vram->beginFrame(); // the last frame handed out the whole budget: bypass
    vram->getImageTexture(b);
    EXPECT_EQ(Cache::VramCacheProbe::entryCount(*vram), 1u);

    vram->beginFrame(); // the bypassed frame stayed under the budget: the store is used again
    vram->getImageTexture(b);
    EXPECT_EQ(Cache::VramCacheProbe::entryCount(*vram), 2u);
}

TEST_F(VramCacheTest, RenderTargetsBelongToOneEffectInstanceAndOneSize)
{
    CountingFilter effect;
    CountingFilter other;
    EXPECT_EQ(Cache::VramCache::makeBufferName(effect), L":" + std::to_wstring(effect.id));
    EXPECT_FALSE(vram->getRenderTarget(effect, 0, 0));
    auto target = vram->createRenderTarget(effect, 8, 4);
    ASSERT_TRUE(target);
    EXPECT_EQ(vram->getRenderTarget(effect, 8, 4), target);
    EXPECT_EQ(vram->getRenderTarget(effect, 0, 0), target);
    EXPECT_FALSE(vram->getRenderTarget(effect, 4, 4));
    EXPECT_FALSE(vram->getRenderTarget(other, 8, 4));
    auto replaced = vram->createRenderTarget(effect, 2, 2);
    EXPECT_EQ(vram->getRenderTarget(effect, 0, 0), replaced);
    EXPECT_EQ(Cache::VramCacheProbe::entryCount(*vram), 1u);
    const auto pixels = TestSupport::readPixels(replaced->getTexture());
    for (const auto& p : pixels)
        EXPECT_EQ(p.a, 0.0f);
}

TEST_F(VramCacheTest, AWaitForAPictureDoesNotHoldUpOtherRequests)
{
    // A picture may be a scene frame whose render asks this cache for textures: the
    // request that waits for it must not keep others out.
    Gate gate;
    media->decodeGate = &gate;
    const int started = media->decodeStarts.load();
    auto waiting = std::async(std::launch::async, [&] { return vram->get(a); });
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (media->decodeStarts.load() == started && std::chrono::steady_clock::now() < deadline)
        std::this_thread::yield();

    CountingFilter effect;
    auto other = std::async(std::launch::async, [&] {
        vram->createRenderTarget(effect, 4, 4);
        return vram->getRenderTarget(effect, 0, 0);
    });
    const bool otherDone = other.wait_for(std::chrono::seconds(10)) == std::future_status::ready;
    gate.open();
    ASSERT_TRUE(otherDone);
    EXPECT_TRUE(other.get());
    auto texture = waiting.get();
    ASSERT_TRUE(texture);
    EXPECT_EQ(vram->get(a), texture);
    EXPECT_EQ(Cache::VramCacheProbe::entryCount(*vram), 2u);
    media->decodeGate = nullptr;
}

} // namespace
} // namespace RenderTest
