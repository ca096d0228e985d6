// The texture pool: reuse by size, format and use, the cleared contents of a reused
// texture, the byte budget, and textures that outlive their pool.
#include "platform/gpu/GpuFixture.h"

#include "platform/gpu/TexturePool.h"
#include "platform/gpu/TexturePoolProbe.h"

#include <thread>
#include <utility>

using namespace Platform::Gpu;

namespace {

class TexturePoolTest : public GpuTest::GpuFixture {
protected:
    std::shared_ptr<TexturePool> pool = std::make_shared<TexturePool>();
};

TEST_F(TexturePoolTest, ReusesOnlyATextureOfTheSameKind)
{
    const TextureDesc base { 16, 8, Format::RGBA16F, true, true };
    TextureDesc wider = base;
    wider.width = 17;
    TextureDesc otherFormat = base;
    otherFormat.format = Format::RGBA8;
    otherFormat.storage = false;
    TextureDesc notTarget = base;
    notTarget.renderTarget = false;
    uint64_t serial = 0;
    {
        auto first = pool->acquire(base);
        serial = first->serial();
    }
    EXPECT_EQ(TexturePoolProbe::idleCount(*pool), 1u);
    EXPECT_EQ(TexturePoolProbe::idleBytes(*pool), TexturePool::bytesOf(base));
    struct Case {
        const char* name;
        TextureDesc desc;
    };
    for (const Case& c : { Case { "wider", wider }, Case { "format", otherFormat }, Case { "use", notTarget } }) {
        auto other = pool->acquire(c.desc);
        EXPECT_NE(other->serial(), serial) << c.name;
        EXPECT_EQ(other->desc().width, c.desc.width) << c.name;
    }
    auto again = pool->acquire(base);
    EXPECT_EQ(again->serial(), serial);
    EXPECT_EQ(TexturePoolProbe::reuseCount(*pool), 1u);
    EXPECT_EQ(TexturePoolProbe::createCount(*pool), 4u);
}

TEST_F(TexturePoolTest, ReusedTextureStartsEmptyOrWithTheGivenPixels)
{
    const TextureDesc desc { 4, 2, Format::RGBA16F, true, true };
    {
        auto used = pool->acquire(desc);
        const float red[4] = { 1, 0, 0, 1 };
        Context::current().clear(used, red);
    }
    auto empty = pool->acquire(desc);
    EXPECT_TRUE(TestSupport::imageMatches("pool_reused_empty", empty, TestSupport::uniform({ 0, 0, 0, 0 }), 0));
    empty.reset();

    std::vector<uint16_t> half(4 * 2 * 4);
    for (size_t i = 0; i < half.size(); i += 4) {
        half[i] = half[i + 3] = TestSupport::floatToHalf(1);
        half[i + 1] = TestSupport::floatToHalf(0.5f);
        half[i + 2] = 0;
    }
    auto given = pool->acquire(desc, half.data());
    EXPECT_EQ(TexturePoolProbe::reuseCount(*pool), 2u);
    EXPECT_TRUE(TestSupport::imageMatches("pool_reused_data", given, TestSupport::uniform({ 1, 0.5f, 0, 1 }), 1e-3f));
}

TEST_F(TexturePoolTest, ATextureForOverwriteIsReusedAsItWas)
{
    const TextureDesc desc { 4, 2, Format::RGBA16F, true, true };
    uint64_t serial = 0;
    {
        auto used = pool->acquire(desc);
        serial = used->serial();
        const float blue[4] = { 0, 0, 1, 1 };
        Context::current().clear(used, blue);
    }
    auto again = pool->acquireForOverwrite(desc);
    EXPECT_EQ(again->serial(), serial);
    EXPECT_TRUE(TestSupport::imageMatches("pool_overwrite", again, TestSupport::uniform({ 0, 0, 1, 1 }), 0));
    EXPECT_EQ(pool->acquireForOverwrite({ 3, 3, Format::RGBA16F, true, true })->width(), 3u);
}

TEST_F(TexturePoolTest, IdleTexturesStayWithinTheBudgetOldestGoingFirst)
{
    const TextureDesc desc { 32, 32, Format::RGBA16F, true, false };
    const uint64_t bytes = TexturePool::bytesOf(desc);
    pool = std::make_shared<TexturePool>(2 * bytes);
    auto a = pool->acquire(desc);
    auto b = pool->acquire(desc);
    auto c = pool->acquire(desc);
    const uint64_t newest = c->serial();
    a.reset();
    b.reset();
    c.reset();
    EXPECT_EQ(TexturePoolProbe::idleCount(*pool), 2u);
    EXPECT_EQ(TexturePoolProbe::idleBytes(*pool), 2 * bytes);
    EXPECT_EQ(pool->acquire(desc)->serial(), newest);

    // A budget below one texture keeps none idle.
    auto small = std::make_shared<TexturePool>(bytes / 2);
    small->acquire(desc).reset();
    EXPECT_EQ(TexturePoolProbe::idleCount(*small), 0u);
    EXPECT_EQ(TexturePoolProbe::idleBytes(*small), 0u);
}

// A discard empties the idle list at once; a texture still lent out comes back afterwards
// and is kept again, and what was dropped is made anew when asked for.
TEST_F(TexturePoolTest, DroppingIdleTexturesLeavesLentOnesToComeBack)
{
    const TextureDesc desc { 32, 32, Format::RGBA8, true, false };
    auto lent = pool->acquire(desc);
    pool->acquire(desc).reset();
    pool->acquire(desc).reset();
    ASSERT_EQ(TexturePoolProbe::idleCount(*pool), 1u);

    pool->dropIdle();
    EXPECT_EQ(TexturePoolProbe::idleCount(*pool), 0u);
    EXPECT_EQ(TexturePoolProbe::idleBytes(*pool), 0u);
    const uint64_t lentSerial = lent->serial();
    lent.reset();
    EXPECT_EQ(TexturePoolProbe::idleCount(*pool), 1u);
    EXPECT_EQ(pool->acquire(desc)->serial(), lentSerial);
    const uint64_t created = TexturePoolProbe::createCount(*pool);
    auto first = pool->acquire(desc);
    auto second = pool->acquire(desc);
    EXPECT_EQ(TexturePoolProbe::createCount(*pool), created + 1);
}

// The process pool takes an eighth of the machine's memory, held between the least
// budget and the largest; a machine whose memory cannot be read gets the least.
TEST(TexturePoolBudget, FollowsTheMachinesMemoryWithinItsBounds)
{
    constexpr uint64_t mb = uint64_t { 1 } << 20;
    const std::pair<uint64_t, uint64_t> cases[] = {
        { 0, 256 * mb },
        { 1024 * mb, 256 * mb },
        { 4096 * mb, 512 * mb },
        { 24576 * mb, 1024 * mb },
        { 262144 * mb, 1024 * mb },
    };
    for (const auto& [memory, budget] : cases)
        EXPECT_EQ(TexturePool::budgetFor(memory), budget) << memory / mb << " MB";
}

TEST_F(TexturePoolTest, ATextureReadOnOneThreadAndReturnedOnAnotherIsReusedIntact)
{
    // The reader's copy must be done before the texture, returned elsewhere, is reused
    // and cleared: the copy keeps the picture.
    const TextureDesc desc { 64, 64, Format::RGBA16F, true, true };
    auto source = pool->acquire(desc);
    const float red[4] = { 1, 0, 0, 1 };
    Context::current().clear(source, red);
    auto copy = Texture::create(desc);
    const uint64_t serial = source->serial();
    std::thread reader([&] { Context::current().copyTexture(copy, source); });
    reader.join();
    std::thread returner([&] { source.reset(); });
    returner.join();
    auto reused = pool->acquire(desc);
    EXPECT_EQ(reused->serial(), serial);
    EXPECT_TRUE(TestSupport::imageMatches("pool_cross_thread_reused", reused, TestSupport::uniform({ 0, 0, 0, 0 }), 0));
    EXPECT_TRUE(TestSupport::imageMatches("pool_cross_thread_copy", copy, TestSupport::uniform({ 1, 0, 0, 1 }), 0));
}

TEST_F(TexturePoolTest, TextureOutlivingItsPoolIsDeleted)
{
    auto texture = pool->acquire({ 8, 8, Format::RGBA16F, true, false });
    pool.reset();
    texture.reset(); // nothing to return to; must neither crash nor leak into a dead pool
    SUCCEED();
}

} // namespace
