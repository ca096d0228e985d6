// Reused frame buffers: what comes back is handed out again, sized anew, and nothing is
// kept once the pool is drained or gone.
#include "media/ImageBufferPool.h"

#include <gtest/gtest.h>

#include <vector>

#include "media/ImageBuffer.h"
#include "media/ImageBufferPoolProbe.h"

using Media::ImageBuffer;
using Media::ImageBufferPool;
using Media::ImageBufferPoolProbe;
using Media::PixelFormat;

TEST(ImageBufferPool, ABufferGivenBackIsHandedOutAgainAtTheSizeAsked)
{
    struct Case {
        const char* name;
        PixelFormat format;
        uint32_t width, height, pitch;
        bool sameStorage; // the first buffer's storage holds it
    };
    // The first buffer is 64 × 16 B8G8R8X8 (4 KiB).
    const Case cases[] = {
        { "same size", PixelFormat::bgrx8Unorm, 64, 16, 0, true },
        { "smaller", PixelFormat::bgrx8Unorm, 10, 3, 0, true },
        { "other format, same bytes", PixelFormat::rgba16Float, 32, 16, 0, true },
        { "given pitch", PixelFormat::rgba8Unorm, 20, 8, 96, true },
        { "larger", PixelFormat::bgrx8Unorm, 65, 16, 0, false },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ImageBufferPool pool;
        const uint8_t* storage = nullptr;
        {
            auto first = pool.take(PixelFormat::bgrx8Unorm, 64, 16);
            storage = first->pixels.data();
        }
        EXPECT_EQ(ImageBufferPoolProbe::kept(pool), 1u);
        auto again = pool.take(c.format, c.width, c.height, c.pitch);
        EXPECT_EQ(ImageBufferPoolProbe::kept(pool), 0u);
        EXPECT_EQ(again->format, c.format);
        EXPECT_EQ(again->width, c.width);
        EXPECT_EQ(again->height, c.height);
        const uint32_t pitch = c.pitch ? c.pitch : ImageBuffer::getDefaultPitchSize(c.format, c.width);
        EXPECT_EQ(again->pitch, pitch);
        EXPECT_GE(again->pixels.size(), pitch * c.height);
        EXPECT_EQ(again->pixels.data() == storage, c.sameStorage);
        // Every byte of the rows is there to be written.
        std::fill(again->row(0), again->row(0) + size_t(pitch) * c.height, uint8_t(0xab));
    }
}

TEST(ImageBufferPool, KeepsNoMoreThanItsBoundAndNothingOnceDrained)
{
    ImageBufferPool pool(2);
    std::vector<std::shared_ptr<ImageBuffer>> out;
    for (int i = 0; i < 5; ++i)
        out.push_back(pool.take(PixelFormat::bgrx8Unorm, 16, 4));
    out.resize(2); // three come back: two are kept, one freed
    EXPECT_EQ(ImageBufferPoolProbe::kept(pool), 2u);
    pool.drain(); // the stream ended: what is kept is freed, and so is what comes back
    EXPECT_EQ(ImageBufferPoolProbe::kept(pool), 0u);
    out.resize(1);
    EXPECT_EQ(ImageBufferPoolProbe::kept(pool), 0u);
    // The next stream keeps buffers again.
    out.push_back(pool.take(PixelFormat::bgrx8Unorm, 16, 4));
    out.clear();
    EXPECT_EQ(ImageBufferPoolProbe::kept(pool), 2u);
}

TEST(ImageBufferPool, BuffersOutliveThePool)
{
    std::shared_ptr<ImageBuffer> image;
    {
        ImageBufferPool pool;
        image = pool.take(PixelFormat::bgrx8Unorm, 16, 4);
        auto kept = pool.take(PixelFormat::bgrx8Unorm, 16, 4);
    }
    // Still usable, and freed (not given back to the pool that is gone) when dropped.
    image->row(3)[63] = 1;
    EXPECT_EQ(image->width, 16u);
    image.reset();
}
