// The temporary pictures of one render pass: least recently used out first, within a
// budget counted in pixels.
#include "render/ResourceCache.h"

#include <gtest/gtest.h>

#include "media/MediaGpuFixture.h"
#include "media/ResourceBuffer.h"
#include "render/ResourceCacheProbe.h"

namespace RenderTest {
namespace {

// Pictures are working-format buffers, which need the media services.
using ResourceCacheTest = MediaTest::MediaGpuFixture;

TEST_F(ResourceCacheTest, TheTemporaryPicturesOfARenderPassStayWithinTheirPixelBudget)
{
    Render::ResourceCache cache(100);
    const auto picture = [](uint32_t w, uint32_t h) {
        auto buffer = std::make_shared<Media::ResourceBuffer>();
        buffer->width = w;
        buffer->height = h;
        return buffer;
    };
    cache.insert(L"a", picture(8, 8));
    cache.insert(L"b", picture(6, 6));
    EXPECT_EQ(Render::ResourceCacheProbe::totalPixels(cache), 100);
    EXPECT_TRUE(cache.find(L"a"));
    cache.insert(L"c", picture(2, 2));
    EXPECT_FALSE(cache.find(L"b"));
    EXPECT_TRUE(cache.find(L"a"));
    EXPECT_EQ(Render::ResourceCacheProbe::totalPixels(cache), 68);
    // A picture over the whole budget stays alone until the next one is stored, which
    // then lets it go first.
    cache.insert(L"big", picture(20, 20));
    EXPECT_EQ(cache.size(), 1u);
    EXPECT_TRUE(cache.find(L"big"));
    EXPECT_EQ(Render::ResourceCacheProbe::totalPixels(cache), 400);
    cache.insert(L"d", picture(3, 3));
    EXPECT_FALSE(cache.find(L"big"));
    EXPECT_TRUE(cache.find(L"d"));
    EXPECT_EQ(Render::ResourceCacheProbe::totalPixels(cache), 9);
    cache.insert(L"bigger", picture(30, 30));
    cache.insert(L"biggest", picture(40, 40));
    EXPECT_EQ(cache.size(), 1u) << "never more than one picture over the budget";
    EXPECT_EQ(Render::ResourceCacheProbe::totalPixels(cache), 1600);
}

} // namespace
} // namespace RenderTest
