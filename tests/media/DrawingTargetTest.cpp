// 2-D drawing reaching GPU images: canvases uploaded into working-format and mask
// buffers, and the fixed textures uploaded once (skipped without a GPU device).
#include "media/DrawingTarget.h"

#include <gtest/gtest.h>

#include "GpuMediaTest.h"
#include "media/NoiseTexture.h"
#include "media/ResourceBuffer.h"
#include "media/ResourceTextures.h"

using TestSupport::Rgba;

// Paints on a DrawingTarget's canvas, turns it into a buffer with createBuffer and compares the
// buffer's texture with colours computed from each pixel's coordinates. The colour and mask tests
// follow the same path in two formats, and a zero size must end it without a buffer. The last test
// takes fixed textures from ResourceTextures instead and checks both their identity and their
// contents.
class DrawingTargetGpu : public TestSupport::GpuMediaTest { };

TEST_F(DrawingTargetGpu, PaintedColourReachesTheTexture)
{
    Media::DrawingTarget target(8, 4, Media::PixelFormat::rgba16Float);
    target.canvas().fillRect(0, 0, 4, 4, { 1, 0, 0, 0.5f });
    const auto buffer = target.createBuffer();
    ASSERT_TRUE(buffer);
    EXPECT_EQ(buffer->width, 8u);
    EXPECT_EQ(buffer->format, Media::PixelFormat::rgba16Float);
    EXPECT_TRUE(TestSupport::imageMatches(
        "drawing-colour", buffer->getTexture(),
        [](uint32_t x, uint32_t) {
            // The expected colour is premultiplied: red 1 painted at alpha 0.5 arrives as 0.5, 0,
            // 0, 0.5. Columns 4 to 7 were never painted and stay zero.
            return x < 4 ? Rgba { 0.5f, 0, 0, 0.5f } : Rgba {};
        },
        0.003f));
}

TEST_F(DrawingTargetGpu, PaintedMaskReachesTheTexture)
{
    Media::DrawingTarget target(6, 6, Media::PixelFormat::a8Unorm);
    // Painting just the lower half makes a vertically flipped upload fail, as rows 0 to 2 must
    // read 0 and rows 3 to 5 must read 1.
    target.canvas().fillRect(0, 3, 6, 6, { 0, 0, 0, 1 });
    const auto buffer = target.createBuffer();
    ASSERT_TRUE(buffer);
    EXPECT_EQ(buffer->format, Media::PixelFormat::a8Unorm);
    EXPECT_TRUE(TestSupport::imageMatches(
        "drawing-mask", buffer->getTexture(),
        [](uint32_t, uint32_t y) {
            return Rgba { 0, 0, 0, y >= 3 ? 1.0f : 0.0f };
        },
        0.003f));
}

TEST_F(DrawingTargetGpu, ZeroSizeMakesNoBuffer)
{
    // One zero side is enough, here a width of 0 with a height of 5.
    EXPECT_FALSE(Media::DrawingTarget(0, 5, Media::PixelFormat::rgba16Float).createBuffer());
}

TEST_F(DrawingTargetGpu, FixedTexturesAreMadeOnceWithTheirValues)
{
    Resource::ResourceTextures textures;
    const auto random = textures.getRandomTexture();
    // Comparing the two pointers shows that the second call hands out the same buffer rather than
    // an equal copy.
    EXPECT_EQ(random, textures.getRandomTexture());
    EXPECT_EQ(random->format, Media::PixelFormat::r32Float);
    const std::vector<float> values = Resource::NoiseTexture::randomValues();
    EXPECT_TRUE(TestSupport::imageMatches(
        "random-texture", random->getTexture(),
        [&](uint32_t x, uint32_t y) {
            // The values lie row by row, 256 to a row, so pixel (3, 2) is values[515]. The floats
            // are compared with zero tolerance, so they must arrive unchanged.
            return Rgba { values[y * 256 + x], 0, 0, 0 };
        },
        0.0f));
    EXPECT_NE(textures.getNoiseTexture(), random);
}
