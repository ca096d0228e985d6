// Render targets: work buffers that follow the frame size, shadow maps per light,
// read-back, and the preview frame image (skipped without a GPU device).
#include "media/RenderBuffer.h"

#include <gtest/gtest.h>

#include <array>
#include <atomic>
#include <cstdlib>
#include <cstring>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "GpuMediaTest.h"
#include "foundation/Exception.h"
#include "media/ImageBuffer.h"
#include "media/LockedImage.h"
#include "media/ResourceBuffer.h"
#include "platform/gpu/Context.h"
#include "platform/gpu/Texture.h"

using Media::PixelFormat;
using Media::RenderBuffer;
using Media::ResourceBuffer;
using TestSupport::Pixel;
using TestSupport::readPixels;

class RenderBufferGpu : public TestSupport::GpuMediaTest { };

TEST_F(RenderBufferGpu, WorkBuffersFollowTheFrameSize)
{
    RenderBuffer frame;
    frame.createTexture2D(8, 6);
    // Used textures of every work buffer's kind wait in the pool: each still starts at its colour.
    for (const PixelFormat format : { PixelFormat::r32Float, PixelFormat::rgba16Float })
        for (const auto& [w, h] : { std::pair { 8u, 6u }, std::pair { 12u, 3u } })
            TestSupport::leaveUsedTextureInPool(w, h, format);
    struct Getter {
        const char* name;
        ResourceBuffer& (RenderBuffer::*get)();
        PixelFormat format;
        Pixel cleared;
    };
    const Getter getters[] = {
        { "depth", &RenderBuffer::getDepthBuffer, PixelFormat::r32Float, { 0, 0, 0, 0 } },
        { "transparent", &RenderBuffer::getTransparentBuffer, PixelFormat::rgba16Float, { 0, 0, 0, 0 } },
        { "transparent depth", &RenderBuffer::getTransparentDepthBuffer, PixelFormat::r32Float, { 0, 0, 0, 0 } },
        { "normal", &RenderBuffer::getNormalBuffer, PixelFormat::rgba16Float, { 0, 0, 0, -1 } },
        { "normal transparent", &RenderBuffer::getNormalTransparentBuffer, PixelFormat::rgba16Float, { 0, 0, 0, -1 } },
    };
    for (const Getter& g : getters) {
        ResourceBuffer& first = (frame.*g.get)();
        EXPECT_EQ(first.width, 8u) << g.name;
        EXPECT_EQ(first.height, 6u) << g.name;
        EXPECT_EQ(first.getFormat(), g.format) << g.name;
        EXPECT_TRUE(TestSupport::imageMatches(
            g.name, TestSupport::Image(8, 6, readPixels(first.getTexture())), std::vector<Pixel>(48, g.cleared), 0));
        // Kept while the size stays.
        EXPECT_EQ(&(frame.*g.get)(), &first) << g.name;
        frame.createTexture2D(8, 6);
        EXPECT_EQ((frame.*g.get)().getTexture(), first.getTexture()) << g.name;
    }

    // A new frame size gives every work buffer the new size.
    frame.createTexture2D(12, 3);
    for (const Getter& g : getters) {
        ResourceBuffer& resized = (frame.*g.get)();
        EXPECT_EQ(resized.width, 12u) << g.name;
        EXPECT_EQ(resized.height, 3u) << g.name;
        EXPECT_TRUE(TestSupport::imageMatches(
            g.name, TestSupport::Image(12, 3, readPixels(resized.getTexture())), std::vector<Pixel>(36, g.cleared), 0));
    }
}

TEST_F(RenderBufferGpu, ShadowMapsHaveOneSlotPerLight)
{
    RenderBuffer frame;
    frame.createTexture2D(4, 4);
    EXPECT_THROW(frame.getShadowBuffer(0), std::out_of_range);
    frame.lights.resize(2);
    TestSupport::leaveUsedTextureInPool(64, 64, PixelFormat::rg32Float); // the fixture's map size
    ResourceBuffer& shadow = frame.getShadowBuffer(1);
    EXPECT_EQ(shadow.getFormat(), PixelFormat::rg32Float);
    EXPECT_EQ(shadow.width, shadow.height);
    EXPECT_GT(shadow.width, 0u);
    const auto pixels = readPixels(shadow.getTexture());
    EXPECT_EQ(pixels[0][0], 1.0f);
    EXPECT_EQ(pixels[0][1], 1.0f);
    EXPECT_EQ(&frame.getShadowBuffer(1), &shadow);
    EXPECT_THROW(frame.getShadowBuffer(2), std::out_of_range);
}

TEST_F(RenderBufferGpu, ReadBackInOwnFormatAndAsRgba)
{
    RenderBuffer rgba(PixelFormat::rgba8Unorm);
    rgba.createTexture2D(3, 2);
    const float color[4] = { 1, 0.5f, 0, 1 };
    Platform::Gpu::Context::current().clear(rgba.getTexture(), color);

    const auto image = rgba.readToImageBuffer();
    EXPECT_EQ(image->format, PixelFormat::rgba8Unorm);
    EXPECT_EQ(image->width, 3u);
    EXPECT_EQ(image->pitch, 32u);
    EXPECT_EQ(image->row(1)[8], 255);
    EXPECT_NEAR(image->row(1)[9], 128, 1);
    EXPECT_EQ(image->row(1)[10], 0);

    std::vector<uint8_t> packed(3 * 2 * 4);
    rgba.copyToRGBA(packed.data());
    EXPECT_EQ(packed[20], 255);
    EXPECT_EQ(packed[23], 255);

    RenderBuffer working;
    working.createTexture2D(2, 2);
    EXPECT_THROW(working.copyToRGBA(packed.data()), System::Exception);
}

TEST_F(RenderBufferGpu, RawResourceCopyAndPreviewImage)
{
    RenderBuffer frame;
    frame.createTexture2D(5, 3);
    const float halfRed[4] = { 0.5f, 0, 0, 0.5f };
    Platform::Gpu::Context::current().clear(frame.getTexture(), halfRed);

    const auto copy = frame.createResourceBuffer(true);
    EXPECT_EQ(copy->getFormat(), PixelFormat::rgba16Float);
    EXPECT_TRUE(TestSupport::imageMatches("raw copy", TestSupport::Image(5, 3, readPixels(copy->getTexture())),
        std::vector<Pixel>(15, { 0.5f, 0, 0, 0.5f }), 0));

    // The still's copy into its existing image, the player's new picture, and a picture
    // of the player used again (it held a larger frame before).
    Media::LockedImage still;
    still.copyFromRenderBuffer(frame);
    const std::shared_ptr<Media::LockedImage> played = Media::LockedImage::readFrom(frame);
    RenderBuffer larger;
    larger.createTexture2D(7, 4);
    const float white[4] = { 1, 1, 1, 1 };
    Platform::Gpu::Context::current().clear(larger.getTexture(), white);
    const std::shared_ptr<Media::LockedImage> used = Media::LockedImage::readFrom(larger);
    EXPECT_EQ(Media::LockedImage::readFrom(frame, used), used);
    for (Media::LockedImage* preview : { &still, played.get(), used.get() }) {
        std::lock_guard lock(preview->mutex);
        EXPECT_EQ(preview->image.format, PixelFormat::rgba8Unorm);
        ASSERT_EQ(preview->image.width, 5u);
        ASSERT_EQ(preview->image.height, 3u);
        // Premultiplied colour kept as it is, quantised to 8 bits.
        const uint8_t* last = preview->image.row(2) + 4 * 4;
        EXPECT_NEAR(last[0], 128, 1);
        EXPECT_EQ(last[1], 0);
        EXPECT_NEAR(last[3], 128, 1);
    }
}

// Light added where a frame is transparent (a glow) leaves colours above their alpha; the
// preview's 8-bit premultiplied pictures limit each to its alpha, from a working-format
// frame and from an 8-bit one alike, and keep the colours within it.
TEST_F(RenderBufferGpu, PreviewImagesLimitEachColourToItsAlpha)
{
    struct Case {
        PixelFormat format;
        std::array<float, 4> colour;
        std::array<int, 4> bytes;
    };
    const Case cases[] = {
        { PixelFormat::rgba16Float, { 0.9f, 0.2f, 1.5f, 0.4f }, { 102, 51, 102, 102 } },
        { PixelFormat::rgba16Float, { 0.8f, 0, 0, 0 }, { 0, 0, 0, 0 } },
        { PixelFormat::rgba16Float, { 0.3f, 0.2f, 0.1f, 0.6f }, { 77, 51, 26, 153 } },
        { PixelFormat::rgba8Unorm, { 0.9f, 0.2f, 1, 0.4f }, { 102, 51, 102, 102 } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.colour[0]) + " over alpha " + std::to_string(c.colour[3]));
        RenderBuffer frame(c.format);
        frame.createTexture2D(3, 2);
        Platform::Gpu::Context::current().clear(frame.getTexture(), c.colour.data());
        Media::LockedImage still;
        still.copyFromRenderBuffer(frame);
        const std::shared_ptr<Media::LockedImage> played = Media::LockedImage::readFrom(frame);
        for (Media::LockedImage* preview : { &still, played.get() }) {
            std::lock_guard lock(preview->mutex);
            const uint8_t* pixel = preview->image.row(1) + 2 * 4;
            for (size_t i = 0; i < 4; ++i)
                EXPECT_NEAR(pixel[i], c.bytes[i], 1) << "byte " << i;
        }
    }
}

TEST_F(RenderBufferGpu, RegionCopyHoldsTheBoxCutToTheImage)
{
    RenderBuffer frame;
    frame.createTexture2D(6, 4);
    const float green[4] = { 0, 1, 0, 1 };
    Platform::Gpu::Context::current().clear(frame.getTexture(), green);
    struct Case {
        const char* name;
        int32_t left, top, right, bottom;
        int32_t x0, y0, x1, y1; // the box after the cut
    };
    const Case cases[] = {
        { "inside", 1, 1, 4, 3, 1, 1, 4, 3 },
        { "over every edge", -5, -2, 40, 9, 0, 0, 6, 4 },
        { "outside", 7, 0, 9, 4, 0, 0, 0, 0 },
        { "empty", 3, 2, 3, 4, 0, 0, 0, 0 },
    };
    for (const Case& c : cases) {
        // A used texture of the pool keeps what it held: dirty it first so the test sees
        // which pixels the copy wrote.
        {
            auto dirty = ResourceBuffer::createForOverwrite(6, 4, PixelFormat::rgba16Float);
            dirty->clear(1, 0, 1, 1);
        }
        const auto copy = frame.createResourceBufferRegion(c.left, c.top, c.right, c.bottom);
        ASSERT_EQ(copy->width, 6u) << c.name;
        const auto pixels = readPixels(copy->getTexture());
        for (int32_t y = c.y0; y < c.y1; ++y)
            for (int32_t x = c.x0; x < c.x1; ++x) {
                const Pixel& p = pixels[static_cast<size_t>(y * 6 + x)];
                EXPECT_TRUE(p.r == 0 && p.g == 1 && p.b == 0 && p.a == 1) << c.name << " at " << x << "," << y;
            }
    }
}

class LockedImageConcurrency : public TestSupport::GpuMediaTest { };

TEST_F(LockedImageConcurrency, WorkerWritesWhileThePaneReads)
{
    // The frame is drawn on this thread; a render worker (with its own context) copies it
    // into the preview image while this thread reads the image under its mutex.
    RenderBuffer frame;
    frame.createTexture2D(64, 32);
    const float color[4] = { 0.2f, 0.4f, 0.6f, 1 };
    Platform::Gpu::Context::current().clear(frame.getTexture(), color);
    Platform::Gpu::Context::current().flush();

    Media::LockedImage preview;
    std::atomic<bool> done { false };
    std::string workerError;
    std::thread worker([&] {
        try {
            for (int i = 0; i < 20; ++i)
                preview.copyFromRenderBuffer(frame);
        } catch (const std::exception& e) {
            workerError = e.what();
        }
        done = true;
    });
    // Every look at the image sees either nothing yet or the whole frame.
    bool whole = true;
    while (!done && whole) {
        std::lock_guard lock(preview.mutex);
        if (preview.image.width == 0)
            continue;
        const uint8_t* p = preview.image.row(31) + 63 * 4;
        whole = preview.image.width == 64 && preview.image.height == 32 && std::abs(p[0] - 51) <= 1
            && std::abs(p[1] - 102) <= 1 && std::abs(p[2] - 153) <= 1;
    }
    worker.join();
    EXPECT_TRUE(whole);
    EXPECT_EQ(workerError, "");
    std::lock_guard lock(preview.mutex);
    EXPECT_EQ(preview.image.height, 32u);
}
