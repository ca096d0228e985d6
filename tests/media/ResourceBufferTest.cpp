// GPU images: sizes, uploads, clears, copies, region copies and placing, on the
// headless device (skipped without one).
#include "media/ResourceBuffer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "GpuMediaTest.h"
#include "foundation/Exception.h"
#include "media/ImageBuffer.h"
#include "platform/gpu/Texture.h"

using Media::ImageBuffer;
using Media::PixelFormat;
using Media::ResourceBuffer;
using TestSupport::Pixel;
using TestSupport::readPixels;

// Adds nothing to the base fixture; the class is here because TEST_F takes its suite name from it.
class ResourceBufferGpu : public TestSupport::GpuMediaTest { };

namespace {

// Half floats between 0.5 and 1 lie 1/2048 apart, so this allows two such steps, far below the
// 1/16 between neighbouring gradient pixels.
constexpr float exact = 1.0f / 1024; // half floats hold these test values closely

// A w × h image whose pixel (x, y) is ((x + 1) / 16, (y + 1) / 16, 0.5, 1).
std::vector<Pixel> gradient(uint32_t w, uint32_t h)
{
    // Stored row by row, pixel (x, y) at y * w + x. The + 1 keeps red and green above 0, so that
    // no gradient pixel equals a cleared one.
    std::vector<Pixel> pixels;
    for (uint32_t y = 0; y < h; ++y)
        for (uint32_t x = 0; x < w; ++x)
            pixels.push_back({ float(x + 1) / 16, float(y + 1) / 16, 0.5f, 1 });
    return pixels;
}

std::unique_ptr<ResourceBuffer> uploaded(const std::vector<Pixel>& pixels, uint32_t w, uint32_t h)
{
    auto buffer = std::make_unique<ResourceBuffer>();
    buffer->uploadImageBuffer(*TestSupport::workingImage(pixels, w, h));
    return buffer;
}

// The pixels of `from` seen through a window: window pixel (i, j) = from (i + dx, j + dy)
// where that lies inside `from`, else `outside`.
std::vector<Pixel> shifted(
    const std::vector<Pixel>& from, uint32_t fw, uint32_t fh, int dx, int dy, uint32_t w, uint32_t h, Pixel outside)
{
    std::vector<Pixel> out;
    for (uint32_t j = 0; j < h; ++j)
        for (uint32_t i = 0; i < w; ++i) {
            // Cast to int before adding, since a negative offset would wrap in unsigned
            // arithmetic: i = 0 with dx = -2 must give x = -2, which is outside.
            const int x = int(i) + dx, y = int(j) + dy;
            out.push_back(x >= 0 && y >= 0 && x < int(fw) && y < int(fh) ? from[size_t(y) * fw + size_t(x)] : outside);
        }
    return out;
}

} // namespace

TEST_F(ResourceBufferGpu, SizesAreClampedAndEmptyStaysEmpty)
{
    const ResourceBuffer wide(20000, 10);
    // The field and the texture have to be clamped alike, or sizes computed from the field would
    // not fit the texture.
    EXPECT_EQ(wide.width, 16384u);
    EXPECT_EQ(wide.height, 10u);
    ASSERT_TRUE(wide.getTexture());
    EXPECT_EQ(wide.getTexture()->width(), 16384u);
    EXPECT_EQ(wide.getFormat(), PixelFormat::rgba16Float);

    const ResourceBuffer empty(0, 0);
    EXPECT_FALSE(empty.getTexture());
    EXPECT_EQ(empty.width, 0u);

    // Only (0, 0) means empty: a zero-sized side fails in texture creation.
    EXPECT_THROW(ResourceBuffer(0, 5), System::Exception);
}

TEST_F(ResourceBufferGpu, UploadClearAndClearRect)
{
    const auto source = gradient(5, 4);
    auto buffer = uploaded(source, 5, 4);
    EXPECT_TRUE(
        TestSupport::imageMatches("upload", TestSupport::Image(5, 4, readPixels(buffer->getTexture())), source, exact));

    const float red[4] = { 1, 0, 0, 1 };
    // The arguments are left, top, right and bottom, the last two exclusive: columns 1 and 2 of
    // rows 1 to 3 turn red, six pixels.
    buffer->clearRect(red, 1, 1, 3, 4);
    buffer->clearRect(red, 4, 0, 4, 4); // empty: left == right
    buffer->clearRect(red, 0, 3, 5, 2); // empty: top > bottom
    auto expected = source;
    for (uint32_t y = 1; y < 4; ++y)
        for (uint32_t x = 1; x < 3; ++x)
            expected[y * 5 + x] = { 1, 0, 0, 1 };
    EXPECT_TRUE(TestSupport::imageMatches(
        "clearRect", TestSupport::Image(5, 4, readPixels(buffer->getTexture())), expected, exact));

    buffer->clear(0.25f, 0.5f, 0.75f, 1);
    EXPECT_TRUE(TestSupport::imageMatches("clear", TestSupport::Image(5, 4, readPixels(buffer->getTexture())),
        std::vector<Pixel>(20, { 0.25f, 0.5f, 0.75f, 1 }), exact));
}

TEST_F(ResourceBufferGpu, CloneCopiesTheImage)
{
    const auto source = gradient(3, 7);
    const auto buffer = uploaded(source, 3, 7);
    const auto copy = buffer->clone();
    ASSERT_TRUE(copy->getTexture());
    // A copy sharing the source's texture would pass the pixel comparison, so the pointers are
    // compared too.
    EXPECT_NE(copy->getTexture(), buffer->getTexture());
    EXPECT_TRUE(
        TestSupport::imageMatches("clone", TestSupport::Image(3, 7, readPixels(copy->getTexture())), source, exact));
}

TEST_F(ResourceBufferGpu, CopyRegionFromClampsTheBoxToBothImages)
{
    const uint32_t sw = 6, sh = 5;
    const auto pixels = gradient(sw, sh);
    const auto source = uploaded(pixels, sw, sh);
    // Gradient pixels have blue 0.5 and red of at least 1/16, so this colour cannot be taken for a
    // copied one.
    const Pixel marker { 0, 0, 1, 1 };
    struct Case {
        const char* name;
        uint32_t targetWidth, targetHeight;
        int x, y, w, h;
    };
    // In the second case the box starts at (4, 3) of a 6 × 5 source, so 2 × 2 pixels arrive at the
    // target's top-left. With corner (-2, -1), source (0, 0) lands on target (2, 1): clamping must
    // not move the image to the corner. The last two cases copy nothing.
    const Case cases[] = {
        { "inside", 3, 2, 2, 1, 3, 2 },
        { "past right and bottom of the source", 4, 4, 4, 3, 4, 4 },
        { "negative corner", 4, 4, -2, -1, 4, 4 },
        { "larger than the target", 2, 2, 1, 1, 5, 5 },
        { "wholly outside the source", 3, 3, 10, 10, 3, 3 },
        { "negative size", 3, 3, 1, 1, -3, 2 },
    };
    for (const Case& c : cases) {
        ResourceBuffer target(c.targetWidth, c.targetHeight);
        target.clear(marker[0], marker[1], marker[2], marker[3]);
        target.copyRegionFrom(*source, c.x, c.y, c.w, c.h);
        // Target pixel (i, j) holds source (x + i, y + j) where that is inside the source
        // and inside the box; everything else keeps the marker.
        auto expected = shifted(pixels, sw, sh, c.x, c.y, c.targetWidth, c.targetHeight, marker);
        // The int casts matter for the negative size: compared as unsigned, -3 would be a huge
        // width and the marker would not be expected.
        for (uint32_t j = 0; j < c.targetHeight; ++j)
            for (uint32_t i = 0; i < c.targetWidth; ++i)
                if (int(i) >= c.w || int(j) >= c.h)
                    expected[j * c.targetWidth + i] = marker;
        EXPECT_TRUE(TestSupport::imageMatches(c.name,
            TestSupport::Image(c.targetWidth, c.targetHeight, readPixels(target.getTexture())), expected, exact));
    }
}

TEST_F(ResourceBufferGpu, OffsetCopyPlacesAndCrops)
{
    const uint32_t sw = 4, sh = 3;
    const auto pixels = gradient(sw, sh);
    const auto source = uploaded(pixels, sw, sh);
    const Pixel clear { 0, 0, 0, 0 };
    struct Case {
        const char* name;
        uint32_t w, h;
        int x, y;
    };
    // Position (-2, -1) brings source (2, 1) to the copy's corner and leaves 2 × 2 pixels visible.
    // Position 3 in a copy 3 wide shows nothing; in one 5 wide it shows source columns 0 and 1.
    const Case cases[] = {
        { "inside", 6, 5, 1, 2 },
        { "negative position crops the top-left", 3, 3, -2, -1 },
        { "beyond the new size", 3, 3, 3, 0 },
        { "cut at the right", 5, 2, 3, 0 },
    };
    for (const Case& c : cases) {
        // Whatever a reused texture held is gone outside the placed image.
        TestSupport::leaveUsedTextureInPool(c.w, c.h, PixelFormat::rgba16Float);
        const auto copy = source->createOffsetCopy(c.w, c.h, c.x, c.y);
        ASSERT_EQ(copy->width, c.w);
        // shifted() takes the window's offset in the source, the opposite of the image's position
        // in the copy, hence the minus signs.
        EXPECT_TRUE(TestSupport::imageMatches(c.name, TestSupport::Image(c.w, c.h, readPixels(copy->getTexture())),
            shifted(pixels, sw, sh, -c.x, -c.y, c.w, c.h, clear), exact));
    }
}

TEST_F(ResourceBufferGpu, CopyFromRgbaFillsOnlyAnEmptyBuffer)
{
    const uint8_t bgra[2 * 4] = { 255, 0, 0, 255, 0, 128, 255, 128 };
    ResourceBuffer buffer;
    buffer.copyFromRGBA(PixelFormat::bgra8Unorm, bgra, 2, 1);
    EXPECT_EQ(buffer.getFormat(), PixelFormat::bgra8Unorm);
    const auto pixels = readPixels(buffer.getTexture());
    // The tolerance is half a byte step. The second pixel's red must stay 1 beside an alpha of
    // 128/255, so the bytes are not premultiplied on the way in.
    EXPECT_TRUE(TestSupport::imageMatches("bgra upload", TestSupport::Image(2, 1, pixels),
        { { 0, 0, 1, 1 }, { 1, 128 / 255.0f, 0, 128 / 255.0f } }, 0.5f / 255));

    try {
        buffer.copyFromRGBA(PixelFormat::rgba8Unorm, bgra, 2, 1);
        FAIL() << "filled twice";
    } catch (const System::Exception& e) {
        EXPECT_NE(std::string(e.what()).find("already allocated resource buffer."), std::string::npos);
    }
    // A new empty buffer, so that the refusal below comes from the format and not from an earlier
    // fill. One half-float pixel takes 8 bytes, as many as bgra has.
    ResourceBuffer other;
    try {
        other.copyFromRGBA(PixelFormat::rgba16Float, bgra, 1, 1);
        FAIL() << "wrong format taken";
    } catch (const System::Exception& e) {
        EXPECT_NE(std::string(e.what()).find("invalid pixel format."), std::string::npos);
    }
}
