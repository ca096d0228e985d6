// Image buffers: pitches, bitmap headers, bitmap conversions both ways and YUY2 packing.
#include "media/ImageBuffer.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "foundation/Exception.h"
#include "support/LogCapture.h"

using Media::BitmapHeader;
using Media::ImageBuffer;
using Media::PixelFormat;

namespace {

// Fills every byte of the image rows (not the padding) with a pattern that differs per byte.
void fillPattern(ImageBuffer& image, uint32_t bytesPerPixel)
{
    for (uint32_t y = 0; y < image.height; ++y)
        for (uint32_t i = 0; i < image.width * bytesPerPixel; ++i)
            image.row(y)[i] = uint8_t(y * 31 + i * 7 + 1);
}

} // namespace

TEST(ImageBuffer, DefaultPitchIsRoundedTo32Bytes)
{
    struct Case {
        PixelFormat format;
        uint32_t width, height, pitch, size;
    };
    const Case cases[] = {
        { PixelFormat::rgba8Unorm, 3, 2, 32, 64 },
        { PixelFormat::yuy2, 3, 2, 32, 64 },
        { PixelFormat::rgba16Float, 5, 1, 64, 64 },
        { PixelFormat::bgrx8Unorm, 9, 3, 64, 192 },
        { PixelFormat::rgba16Snorm, 4, 1, 32, 32 },
        // The bitmap form keeps the bitmap's own rows, padded to 4 bytes only.
        { PixelFormat::bgr8Bitmap, 9, 3, 28, 84 },
        { PixelFormat::bgr8Bitmap, 4, 2, 12, 24 },
    };
    for (const Case& c : cases) {
        const auto image = ImageBuffer::create(c.format, c.width, c.height);
        EXPECT_EQ(image->pitch, c.pitch) << toNumber(c.format);
        EXPECT_EQ(image->pixels.size(), c.size) << toNumber(c.format);
        EXPECT_EQ(image->pixels.capacity() % 32, 0u);
    }
    // An explicit pitch is kept, whatever the format.
    ImageBuffer single;
    single.format = PixelFormat::r32Float;
    single.resize(3, 3, 12);
    EXPECT_EQ(single.pitch, 12u);
    EXPECT_EQ(single.pixels.size(), 36u);
}

TEST(ImageBuffer, FormatsWithoutPixelSizeOrBitmapFormAreRefused)
{
    try {
        ImageBuffer::create(PixelFormat::a8Unorm, 4, 4);
        FAIL() << "no default pitch for masks";
    } catch (const System::Exception& e) {
        EXPECT_NE(std::string(e.what()).find("image format not supported."), std::string::npos);
        EXPECT_NE(std::string(e.what()).find("dxgi format = 65"), std::string::npos);
        EXPECT_NE(std::string(e.what()).find("Media::ImageBuffer::getDefaultPitchSize"), std::string::npos);
    }
    BitmapHeader header;
    try {
        ImageBuffer::getBitmapInfoHeader(header, PixelFormat::rgba8Unorm, 4, 4);
        FAIL() << "no bitmap form for R8G8B8A8";
    } catch (const System::Exception& e) {
        EXPECT_NE(std::string(e.what()).find("dxgi format = 28"), std::string::npos);
        EXPECT_NE(std::string(e.what()).find("Media::ImageBuffer::getBitmapInfoHeader"), std::string::npos);
    }
}

TEST(ImageBuffer, BitmapHeaderPerFormat)
{
    struct Case {
        PixelFormat format;
        uint32_t compression;
        uint16_t bitCount;
        uint32_t rowBytes; // at width 5
    };
    const Case cases[] = {
        { PixelFormat::rgba16Float, BitmapHeader::fourCC("HF64"), 64, 40 },
        { PixelFormat::rgba16Unorm, BitmapHeader::fourCC("PA64"), 64, 40 },
        { PixelFormat::rgba16Snorm, BitmapHeader::fourCC("YC48"), 48, 32 },
        { PixelFormat::bgra8Unorm, 0, 32, 20 },
        { PixelFormat::bgrx8Unorm, 0, 24, 16 },
        { PixelFormat::bgr8Bitmap, 0, 24, 16 },
        { PixelFormat::yuy2, BitmapHeader::fourCC("YUY2"), 16, 12 },
    };
    for (const Case& c : cases) {
        BitmapHeader header;
        header.xPelsPerMeter = 1234; // left as the caller set it
        ImageBuffer::getBitmapInfoHeader(header, c.format, 5, 3);
        EXPECT_EQ(header.size, 40u);
        EXPECT_EQ(header.width, 5);
        EXPECT_EQ(header.height, 3);
        EXPECT_EQ(header.planes, 1);
        EXPECT_EQ(header.bitCount, c.bitCount) << toNumber(c.format);
        EXPECT_EQ(header.compression, c.compression) << toNumber(c.format);
        EXPECT_EQ(header.sizeImage, c.rowBytes * 3) << toNumber(c.format);
        EXPECT_EQ(header.xPelsPerMeter, 1234);
    }
}

TEST(ImageBuffer, BitmapRoundTripsEveryForm)
{
    struct Case {
        PixelFormat format;
        uint32_t bufferBytes; // per pixel in the buffer
        uint32_t keptBytes; // of those, per pixel, that the bitmap carries
    };
    const Case cases[] = {
        { PixelFormat::yuy2, 2, 2 },
        { PixelFormat::bgrx8Unorm, 4, 3 },
        { PixelFormat::bgr8Bitmap, 3, 3 },
        { PixelFormat::bgra8Unorm, 4, 4 },
        { PixelFormat::rgba16Snorm, 8, 6 },
        { PixelFormat::rgba16Float, 8, 8 },
        { PixelFormat::rgba16Unorm, 8, 8 },
    };
    for (const Case& c : cases) {
        for (uint32_t width : { 3u, 4u, 5u }) {
            const auto source = ImageBuffer::create(c.format, width, 3);
            fillPattern(*source, c.bufferBytes);
            BitmapHeader header;
            ImageBuffer::getBitmapInfoHeader(header, c.format, width, 3);
            std::vector<uint8_t> bits(header.sizeImage, 0xEE);
            source->copyToBitmap(header, bits.data());

            const auto copy = ImageBuffer::create(c.format, width, 3);
            std::memset(copy->pixels.data(), 0x55, copy->pixels.size());
            copy->convertFrom(header, bits.data());
            for (uint32_t y = 0; y < 3; ++y)
                for (uint32_t x = 0; x < width; ++x)
                    for (uint32_t b = 0; b < c.bufferBytes; ++b) {
                        const uint8_t expected = b < c.keptBytes ? source->row(y)[x * c.bufferBytes + b] : 0;
                        ASSERT_EQ(copy->row(y)[x * c.bufferBytes + b], expected)
                            << "format " << toNumber(c.format) << " width " << width << " pixel " << x << "," << y
                            << " byte " << b;
                    }
            // The 24-bit form leaves the padding of each bitmap row as it was.
            if (c.format == PixelFormat::bgrx8Unorm && width == 5) {
                EXPECT_EQ(bits[15], 0xEE);
            }
        }
    }
}

// The bitmap form holds a 24-bit bitmap's bytes as they are: the bottom row first, each
// row's padding zero, and its picture rows counted from the top like any image's.
TEST(ImageBuffer, BitmapFormHoldsTheBitmapsOwnBytes)
{
    for (uint32_t width : { 3u, 4u, 5u }) {
        SCOPED_TRACE(testing::Message() << "width " << width);
        const auto picture = ImageBuffer::create(PixelFormat::bgrx8Unorm, width, 3);
        fillPattern(*picture, 4);
        BitmapHeader header;
        ImageBuffer::getBitmapInfoHeader(header, PixelFormat::bgr8Bitmap, width, 3);
        std::vector<uint8_t> bits(header.sizeImage, 0);
        picture->copyToBitmap(header, bits.data());

        const auto form = ImageBuffer::create(PixelFormat::bgr8Bitmap, width, 3);
        std::memset(form->pixels.data(), 0x55, form->pixels.size());
        form->convertFrom(header, bits.data());
        ASSERT_EQ(form->pixels.size(), bits.size());
        EXPECT_EQ(std::memcmp(form->pixels.data(), bits.data(), bits.size()), 0);
        for (uint32_t y = 0; y < 3; ++y) {
            EXPECT_EQ(form->pictureRow(y), form->row(2 - y));
            for (uint32_t x = 0; x < width; ++x)
                for (uint32_t b = 0; b < 3; ++b)
                    ASSERT_EQ(form->pictureRow(y)[x * 3 + b], picture->row(y)[x * 4 + b]) << x << "," << y;
        }

        std::vector<uint8_t> back(header.sizeImage, 0);
        form->copyToBitmap(header, back.data());
        EXPECT_EQ(back, bits);
    }
}

TEST(ImageBuffer, PlainRgbBitmapsAreBottomUp)
{
    // 1 × 2 bitmap of 32 bits: stored row 0 is the bottom of the picture.
    const uint8_t bits[8] = { 1, 2, 3, 4, 5, 6, 7, 8 };
    BitmapHeader header;
    ImageBuffer::getBitmapInfoHeader(header, PixelFormat::bgra8Unorm, 1, 2);
    const auto image = ImageBuffer::create(PixelFormat::bgra8Unorm, 1, 2);
    image->convertFrom(header, bits);
    EXPECT_EQ(image->row(0)[0], 5);
    EXPECT_EQ(image->row(1)[0], 1);

    // A negative height marks a top-down bitmap.
    header.height = -2;
    image->convertFrom(header, bits);
    EXPECT_EQ(image->row(0)[0], 1);
    EXPECT_EQ(image->row(1)[0], 5);
}

TEST(ImageBuffer, MismatchedBitmapIsLoggedAndBlanked)
{
    TestSupport::LogCapture log;
    const auto image = ImageBuffer::create(PixelFormat::bgra8Unorm, 2, 2);
    std::memset(image->pixels.data(), 0x77, image->pixels.size());
    BitmapHeader header;
    ImageBuffer::getBitmapInfoHeader(header, PixelFormat::bgrx8Unorm, 2, 2);
    const std::vector<uint8_t> bits(header.sizeImage, 0x11);
    image->convertFrom(header, bits.data());
    EXPECT_TRUE(log.contains("WARN", "can not convert DIB image data. bit=24 fcc=0000"));
    for (uint32_t i = 0; i < image->pixels.size(); ++i)
        ASSERT_EQ(image->pixels.data()[i], 0) << i;

    // Copying out into a bitmap kind the format does not have writes nothing.
    const auto rgba = ImageBuffer::create(PixelFormat::rgba8Unorm, 2, 2);
    std::vector<uint8_t> out(64, 0x33);
    BitmapHeader bgra;
    ImageBuffer::getBitmapInfoHeader(bgra, PixelFormat::bgra8Unorm, 2, 2);
    rgba->copyToBitmap(bgra, out.data());
    for (uint8_t byte : out)
        ASSERT_EQ(byte, 0x33);
}

TEST(ImageBuffer, BitmapLargerThanTheBufferTouchesOnlyTheOverlap)
{
    // A 10 × 4 bitmap into a 2 × 2 buffer: the buffer's rows come from the bitmap's top rows
    // and nothing is written past it.
    BitmapHeader header;
    ImageBuffer::getBitmapInfoHeader(header, PixelFormat::yuy2, 10, 4);
    std::vector<uint8_t> bits(header.sizeImage);
    for (size_t i = 0; i < bits.size(); ++i)
        bits[i] = uint8_t(i);
    const auto image = ImageBuffer::create(PixelFormat::yuy2, 2, 2);
    image->convertFrom(header, bits.data());
    EXPECT_EQ(image->row(0)[0], 0);
    EXPECT_EQ(image->row(1)[0], 20);
    EXPECT_EQ(image->row(1)[19], 39);
}

// Source pixels are (Y, U, V, 0xAA) with Y = 10 + x + 50 × row, U = 100 + x, V = 200 + x;
// the bytes between a row's last pixel and the next row are 0x77.
TEST(ImageBuffer, PackYuy2WritesPairsOfTheFirstPixelsChroma)
{
    struct Case {
        uint32_t width;
        uint32_t sourcePitch;
        std::vector<uint8_t> row0; // the packed first row
    };
    const std::vector<Case> cases {
        { 2, 8, { 10, 100, 11, 200 } },
        { 4, 16, { 10, 100, 11, 200, 12, 102, 13, 202 } },
        // An odd width whose pitch covers the pixel after the row takes that pixel's Y.
        { 3, 16, { 10, 100, 11, 200, 12, 102, 0x77, 202 } },
        { 1, 8, { 10, 100, 0x77, 200 } },
        // A pitch that ends with the row: the lone pixel repeats its own Y.
        { 3, 12, { 10, 100, 11, 200, 12, 102, 12, 202 } },
        { 1, 4, { 10, 100, 10, 200 } },
    };
    for (const Case& c : cases) {
        const uint32_t rows = 2;
        std::vector<uint8_t> source(size_t(c.sourcePitch) * rows, 0x77);
        for (uint32_t y = 0; y < rows; ++y)
            for (uint32_t x = 0; x < c.width; ++x) {
                uint8_t* p = &source[size_t(y) * c.sourcePitch + x * 4];
                p[0] = uint8_t(10 + x + 50 * y);
                p[1] = uint8_t(100 + x);
                p[2] = uint8_t(200 + x);
                p[3] = 0xAA;
            }
        const auto image = ImageBuffer::create(PixelFormat::yuy2, c.width, rows);
        std::memset(image->pixels.data(), 0xEE, size_t(image->pitch) * rows);
        image->packYuy2(source.data(), c.width, rows, c.sourcePitch);

        const size_t packed = c.row0.size();
        for (size_t b = 0; b < packed; ++b) {
            EXPECT_EQ(image->row(0)[b], c.row0[b])
                << "width " << c.width << " pitch " << c.sourcePitch << " byte " << b;
            // The second row is read at the source pitch: its Y values are 50 higher
            // (a partner read from after the row is padding in every row).
            const uint8_t second = b % 2 == 0 && c.row0[b] != 0x77 ? uint8_t(c.row0[b] + 50) : c.row0[b];
            EXPECT_EQ(image->row(1)[b], second) << "width " << c.width << " row 1 byte " << b;
        }
        // Nothing is written after the row's pairs.
        EXPECT_EQ(image->row(0)[packed], 0xEE) << "width " << c.width;
    }
}

TEST(ImageBuffer, PackYuy2KeepsToTheBuffersRowsAndPitch)
{
    // A source wider and taller than the buffer fills only the buffer.
    std::vector<uint8_t> source(64 * 4 * 3, 9);
    const auto image = ImageBuffer::create(PixelFormat::yuy2, 4, 1);
    image->packYuy2(source.data(), 64, 3, 64 * 4);
    EXPECT_EQ(image->pitch, 32u);
    EXPECT_EQ(image->row(0)[31], 9);
}
