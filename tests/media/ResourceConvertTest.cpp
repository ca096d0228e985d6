// Conversions into and out of the working format, checked against values computed
// here on the CPU from the colour tables' defining coefficients.
#include "media/ResourceConvert.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "GpuMediaTest.h"
#include "foundation/Exception.h"
#include "foundation/Singleton.h"
#include "media/Direct3DService.h"
#include "media/ImageBuffer.h"
#include "media/RenderBuffer.h"
#include "media/ShaderSet.h"
#include "platform/gpu/Context.h"
#include "platform/gpu/Texture.h"

using Media::ColorInfo;
using Media::ImageBuffer;
using Media::PixelFormat;
using Media::RenderBuffer;
using Media::ResourceBuffer;
using Media::ResourceConvert;
using TestSupport::Pixel;
using TestSupport::readPixels;

namespace {

// The two entries of the shipped system.conf: BT.601 below 720 rows, BT.709 from 720.
struct Coefficients {
    // Green's weight is not stored, being 1 - kr - kb: 0.587 for BT.601.
    double kr, kb; // luma weights of red and blue
};
constexpr Coefficients bt601 { 0.299, 0.114 };
constexpr Coefficients bt709 { 0.2126, 0.0722 };

// YUV bytes to RGB, limited (16..235 / 16..240) or full range.
Pixel yuvToRgb(uint8_t y, uint8_t u, uint8_t v, Coefficients k, bool full)
{
    // Limited range maps 16 to 0 and 235 to 1. Chroma is centred on 128 and spans 224 codes, so U
    // = V = 128 leaves a grey.
    const double luma = full ? y / 255.0 : (y - 16) / 219.0;
    const double cb = (u - 128) / (full ? 255.0 : 224.0);
    const double cr = (v - 128) / (full ? 255.0 : 224.0);
    const double kg = 1 - k.kr - k.kb;
    // Red and blue come first because green is what is left of luma once their shares are taken
    // out. Nothing is clamped: Y 30, U 90, V 170 in limited BT.601 gives a blue of about -0.24.
    const double r = luma + 2 * (1 - k.kr) * cr;
    const double b = luma + 2 * (1 - k.kb) * cb;
    const double g = (luma - k.kr * r - k.kb * b) / kg;
    return { float(r), float(g), float(b), 1 };
}

// RGB (0..1) to limited-range YUV, unrounded.
std::array<double, 3> rgbToYuv(const Pixel& p, Coefficients k)
{
    // The inverse of yuvToRgb's limited branch. Pure red under BT.601 has luma 0.299 and cr 0.701
    // / 1.402 = 0.5, so V is 240.
    const double luma = k.kr * p[0] + (1 - k.kr - k.kb) * p[1] + k.kb * p[2];
    const double cb = (p[2] - luma) / (2 * (1 - k.kb));
    const double cr = (p[0] - luma) / (2 * (1 - k.kr));
    return { 16 + 219 * luma, 128 + 224 * cb, 128 + 224 * cr };
}

// A YUY2 image whose pixel x of row y has Y = 30 + 20x + 7y and, per pair p, U = 90 + 15p, V = 170 - 11p;
// its rows pitch bytes apart (0: the default).
std::shared_ptr<ImageBuffer> yuy2Image(uint32_t width, uint32_t height, uint32_t pitch = 0)
{
    auto image = ImageBuffer::create(PixelFormat::yuy2, width, height);
    image->resize(width, height, pitch);
    for (uint32_t y = 0; y < height; ++y)
        for (uint32_t pair = 0; pair < (width + 1) / 2; ++pair) {
            uint8_t* p = image->row(y) + pair * 4;
            // An odd row's last pair has no second pixel, so the last one is repeated: width 5,
            // pair 2 gives min(5, 4) = 4.
            const uint32_t second = std::min(pair * 2 + 1, width - 1);
            // On 720 rows the sum passes 255 and wraps in the cast. The expected pixels are
            // computed from the stored bytes, so both sides see the wrapped value.
            p[0] = uint8_t(30 + 20 * pair * 2 + 7 * y);
            p[1] = uint8_t(90 + 15 * pair);
            p[2] = uint8_t(30 + 20 * second + 7 * y);
            p[3] = uint8_t(170 - 11 * pair);
        }
    return image;
}

std::vector<Pixel> expectedFromYuy2(const ImageBuffer& image, Coefficients k, bool full)
{
    std::vector<Pixel> pixels;
    for (uint32_t y = 0; y < image.height; ++y)
        for (uint32_t x = 0; x < image.width; ++x) {
            // Four bytes hold Y0 U Y1 V. Both pixels of a pair take the same chroma, with no
            // blending towards the next pair: x = 3 reads byte 2 of pair 1 for its luma.
            const uint8_t* pair = image.row(y) + (x / 2) * 4;
            pixels.push_back(yuvToRgb(x % 2 ? pair[2] : pair[0], pair[1], pair[3], k, full));
        }
    return pixels;
}

// Fills a render buffer with the given working-format pixels (as 16-bit floats).
void fill(RenderBuffer& frame, const std::vector<Pixel>& pixels)
{
    // The frame needs its texture already, and `pixels` must hold width × height entries, because
    // the staging buffer is made at the frame's size and copied whole.
    ResourceBuffer staged;
    staged.uploadImageBuffer(*TestSupport::workingImage(pixels, frame.width, frame.height));
    Platform::Gpu::Context::current().copyTexture(frame.getTexture(), staged.getTexture());
}

constexpr float colorTolerance = 2.5f / 255;

} // namespace

class ResourceConvertGpu : public TestSupport::GpuMediaTest {
protected:
    // One test here draws with Shader::ShaderSet's opaqueCopy itself, so the suite says that it
    // needs the set.
    bool needsShaderSet() const override { return true; }
};

TEST_F(ResourceConvertGpu, Yuy2ToWorkingAtEvenAndOddWidths)
{
    struct Case {
        const char* name;
        uint32_t width, height;
        // In the cases below the first number picks the matrix: 0 by image height, 1 BT.601, 2 or
        // beyond BT.709. The second is 1 for full range.
        ColorInfo info;
        Coefficients k;
        bool full;
        uint32_t pitch = 0;
    };
    // Height 720 is the first to take BT.709, so it tests the boundary itself, once with the
    // automatic choice and once with entry 1 overriding it. In the last case 5 pixels need 3
    // pairs, 12 bytes, and a pitch of 20 leaves 8 unused.
    const Case cases[] = {
        { "601 limited by height, even", 4, 3, { 0, 0 }, bt601, false },
        { "601 limited by height, odd", 5, 2, { 0, 0 }, bt601, false },
        { "709 chosen by height", 3, 720, { 0, 0 }, bt709, false },
        { "entry 2 full range", 7, 2, { 2, 1 }, bt709, true },
        { "entry 1 on a tall image", 3, 720, { 1, 0 }, bt601, false },
        { "beyond the table takes the last entry", 5, 1, { 9, 0 }, bt709, false },
        { "rows longer than their pixels", 5, 3, { 0, 0 }, bt601, false, 20 },
    };
    for (const Case& c : cases) {
        const auto image = yuy2Image(c.width, c.height, c.pitch);
        ResourceBuffer target(c.width, c.height);
        ResourceConvert().convert(*image, target, c.info);
        EXPECT_TRUE(
            TestSupport::imageMatches(c.name, TestSupport::Image(c.width, c.height, readPixels(target.getTexture())),
                expectedFromYuy2(*image, c.k, c.full), colorTolerance));
    }
}

TEST_F(ResourceConvertGpu, RgbFormatsToWorking)
{
    struct Case {
        const char* name;
        PixelFormat format;
        std::vector<uint8_t> bytes; // one pixel
        Pixel expected;
    };
    // The RGBA green is 0.4 × 0.502, about 0.2. BGRX's fourth byte is 0 and must still give alpha
    // 1. The 16-bit values are little-endian, so 0x00, 0x38 is the half 0x3800, or 0.5. RGBA16 is
    // not premultiplied: green stays 1 beside an alpha near 0.5.
    const Case cases[] = {
        { "RGBA premultiplied", PixelFormat::rgba8Unorm, { 255, 102, 0, 128 },
            { 128 / 255.0f, 102 / 255.0f * 128 / 255.0f, 0, 128 / 255.0f } },
        { "BGRA premultiplied", PixelFormat::bgra8Unorm, { 0, 102, 255, 51 },
            { 51 / 255.0f, 102 / 255.0f * 51 / 255.0f, 0, 51 / 255.0f } },
        { "BGRX opaque", PixelFormat::bgrx8Unorm, { 10, 20, 30, 0 }, { 30 / 255.0f, 20 / 255.0f, 10 / 255.0f, 1 } },
        { "half floats uploaded as they are", PixelFormat::rgba16Float, { 0x00, 0x38, 0x00, 0x34, 0, 0, 0x00, 0x3C },
            { 0.5f, 0.25f, 0, 1 } },
        { "RGBA16 copied", PixelFormat::rgba16Unorm, { 0x00, 0x80, 0xFF, 0xFF, 0x00, 0x00, 0xFF, 0x7F },
            { 0x8000 / 65535.0f, 1, 0, 0x7FFF / 65535.0f } },
    };
    for (const Case& c : cases) {
        // The byte list's length doubles as the pixel size, 4 or 8.
        auto image = ImageBuffer::create(c.format, 3, 2);
        for (uint32_t y = 0; y < 2; ++y)
            for (uint32_t x = 0; x < 3; ++x)
                std::memcpy(image->row(y) + x * c.bytes.size(), c.bytes.data(), c.bytes.size());
        // Through the constructor, which converts whatever is not the working format, into
        // a used texture: the conversion writes every pixel of it.
        TestSupport::leaveUsedTextureInPool(3, 2, PixelFormat::rgba16Float);
        const ResourceBuffer target(*image, ColorInfo {});
        EXPECT_EQ(target.getFormat(), PixelFormat::rgba16Float) << c.name;
        EXPECT_TRUE(TestSupport::imageMatches(c.name, TestSupport::Image(3, 2, readPixels(target.getTexture())),
            std::vector<Pixel>(6, c.expected), colorTolerance));
    }
}

TEST_F(ResourceConvertGpu, TargetTakesTheImageSize)
{
    const auto image = yuy2Image(6, 4);
    // Starts smaller than the image, so both the fields and the texture itself have to follow it.
    ResourceBuffer target(2, 2);
    ResourceConvert().convert(*image, target, {});
    EXPECT_EQ(target.width, 6u);
    EXPECT_EQ(target.height, 4u);
    EXPECT_EQ(target.getTexture()->width(), 6u);
}

TEST_F(ResourceConvertGpu, UnsupportedPairsThrowNamingBothFormats)
{
    const auto rgba = ImageBuffer::create(PixelFormat::rgba8Unorm, 2, 2);
    ResourceBuffer notWorking(2, 2, PixelFormat::rgba16Unorm);
    try {
        ResourceConvert().convert(*rgba, notWorking, {});
        FAIL() << "converted into a non-working target";
    } catch (const System::Exception& e) {
        EXPECT_NE(std::string(e.what()).find("unsupported convert format."), std::string::npos);
        EXPECT_NE(std::string(e.what()).find("DXGI format 28 -> 11"), std::string::npos) << e.what();
        EXPECT_NE(std::string(e.what()).find("Media::ResourceConvert::convert"), std::string::npos);
    }
    const auto yuy2 = yuy2Image(2, 2);
    try {
        ResourceConvert().convert(*yuy2, notWorking, {});
        FAIL();
    } catch (const System::Exception& e) {
        // YUY2 is named 69 as a source but 107 as a target further down, so the two checks cannot
        // share one number.
        EXPECT_NE(std::string(e.what()).find("DXGI format 69 -> 11"), std::string::npos) << e.what();
    }

    RenderBuffer rgbaFrame(PixelFormat::rgba8Unorm);
    rgbaFrame.createTexture2D(2, 2);
    try {
        ResourceConvert().convert(rgbaFrame, PixelFormat::yuy2);
        FAIL() << "converted an 8-bit frame";
    } catch (const System::Exception& e) {
        EXPECT_NE(std::string(e.what()).find("DXGI format 28 -> 107"), std::string::npos) << e.what();
    }
    // A working-format frame is an accepted source, so here it is the target format that is
    // refused. RGBA bytes come from copyToImageBuffer instead.
    RenderBuffer working;
    working.createTexture2D(2, 2);
    EXPECT_THROW(ResourceConvert().convert(working, PixelFormat::rgba8Unorm), System::Exception);
}

TEST_F(ResourceConvertGpu, WorkingToYuy2PacksPairsInsideTheRow)
{
    // Odd widths end in a pair with one pixel; width 1 has nothing but that pair.
    for (uint32_t width : { 1u, 2u, 3u, 4u, 5u }) {
        RenderBuffer frame;
        frame.createTexture2D(width, 2);
        std::vector<Pixel> pixels;
        // Red rises by 50 and green falls by 30 per column, so swapped lumas or chroma taken from
        // the wrong pixel would show. At x = 4, y = 1 they are 240 and 60, still in range.
        for (uint32_t y = 0; y < 2; ++y)
            for (uint32_t x = 0; x < width; ++x)
                pixels.push_back(
                    { (40 + 50 * x) / 255.0f, (200 - 30 * x - 20 * y) / 255.0f, (90 + 10 * y) / 255.0f, 1 });
        fill(frame, pixels);

        const auto image = ResourceConvert().convert(frame, PixelFormat::yuy2);
        ASSERT_EQ(image->format, PixelFormat::yuy2);
        ASSERT_EQ(image->width, width);
        EXPECT_EQ(image->pitch, ImageBuffer::getDefaultPitchSize(PixelFormat::yuy2, width));
        for (uint32_t y = 0; y < 2; ++y)
            for (uint32_t pair = 0; pair < (width + 1) / 2; ++pair) {
                // For width 3, pair 1 covers pixels 2 and min(3, 2) = 2, so both luma bytes repeat
                // the last pixel.
                const uint32_t first = pair * 2, second = std::min(first + 1, width - 1);
                const auto a = rgbToYuv(pixels[y * width + first], bt601);
                const auto b = rgbToYuv(pixels[y * width + second], bt601);
                // Chroma comes from the pair's first pixel and is not averaged with the second.
                const double expected[4] = { a[0], a[1], b[0], a[2] };
                for (int i = 0; i < 4; ++i)
                    EXPECT_NEAR(image->row(y)[pair * 4 + size_t(i)], expected[i], 1.01)
                        << "width " << width << " row " << y << " pair " << pair << " byte " << i;
            }
    }
}

TEST_F(ResourceConvertGpu, WorkingToYc48AndBack)
{
    RenderBuffer frame;
    frame.createTexture2D(3, 1);
    // White must give 4096, 0, 0; red reaches cr 0.5, stored as 2048; the third has negative
    // chroma in both, about -133 and -753. Together they check scale, centre and sign.
    const std::vector<Pixel> pixels { { 1, 1, 1, 1 }, { 1, 0, 0, 1 }, { 0.2f, 0.6f, 0.4f, 1 } };
    fill(frame, pixels);
    const auto image = ResourceConvert().convert(frame, PixelFormat::rgba16Snorm);
    ASSERT_EQ(image->format, PixelFormat::rgba16Snorm);
    for (uint32_t x = 0; x < 3; ++x) {
        const auto* values = reinterpret_cast<const int16_t*>(image->row(0) + x * 8);
        const Pixel& p = pixels[x];
        const double luma = 0.299 * p[0] + 0.587 * p[1] + 0.114 * p[2];
        // The divisors are 2 * (1 - 0.114) and 2 * (1 - 0.299), which bring chroma into -0.5 to
        // 0.5.
        const double cb = (p[2] - luma) / 1.772, cr = (p[0] - luma) / 1.402;
        EXPECT_NEAR(values[0], 4096 * luma, 3) << x;
        EXPECT_NEAR(values[1], 4096 * cb, 3) << x;
        EXPECT_NEAR(values[2], 4096 * cr, 3) << x;
    }

    // Back into the working format through the 16-bit block.
    ResourceBuffer back;
    // `back` starts empty and takes its 3 × 1 size from the image during the conversion.
    ResourceConvert().convert(*image, back, {});
    EXPECT_TRUE(TestSupport::imageMatches(
        "yc48 round trip", TestSupport::Image(3, 1, readPixels(back.getTexture())), pixels, 2.0f / 255));
}

TEST_F(ResourceConvertGpu, CopyToImageBufferStraightOrClampedAlpha)
{
    RenderBuffer frame;
    frame.createTexture2D(2, 1);
    // Pixel 0: premultiplied half-transparent orange; pixel 1: colour above its alpha
    // (as additive drawing leaves it), which the clamping path cuts to alpha.
    fill(frame, { { 0.5f, 0.25f, 0, 0.5f }, { 1, 0.5f, 0.25f, 0.25f } });

    struct Case {
        const char* name;
        PixelFormat format;
        bool straight;
        std::array<int, 8> bytes; // two pixels in the image's byte order
    };
    // Straight divides colour by alpha: 0.25 / 0.5 gives 128, while pixel 1's 1 / 0.25 = 4 is cut
    // to 255. Clamped keeps the premultiplied colour but no higher than alpha, so pixel 1 becomes
    // 64 throughout. BGRX has no alpha to be cut to, so its second pixel keeps 64, 128, 255.
    const Case cases[] = {
        { "BGRA straight", PixelFormat::bgra8Unorm, true, { 0, 128, 255, 128, 255, 255, 255, 64 } },
        { "BGRA clamped", PixelFormat::bgra8Unorm, false, { 0, 64, 128, 128, 64, 64, 64, 64 } },
        { "RGBA straight", PixelFormat::rgba8Unorm, true, { 255, 128, 0, 128, 255, 255, 255, 64 } },
        { "BGRX opaque", PixelFormat::bgrx8Unorm, false, { 0, 64, 128, 255, 64, 128, 255, 255 } },
    };
    for (const Case& c : cases) {
        const auto out = frame.copyToImageBuffer(c.format, c.straight);
        ASSERT_EQ(out->format, c.format) << c.name;
        ASSERT_EQ(out->width, 2u) << c.name;
        for (size_t i = 0; i < 8; ++i) {
            if (c.format == PixelFormat::bgrx8Unorm && i % 4 == 3)
                continue; // the unused byte
            EXPECT_NEAR(out->row(0)[i], c.bytes[i], 1) << c.name << " byte " << i;
        }
    }
}

// The CPU conversion of a frame into opaque bytes, against the conversion pass: every
// half bit pattern (negative, subnormal, above 1, infinite, NaN) once in each colour
// channel, so the rounding and the limits match the GPU's own store byte for byte. The
// conversion takes several pixels a step: a width that is not a multiple of the step
// ends each row with pixels done one by one.
TEST_F(ResourceConvertGpu, OpaqueBytesOnTheCpuEqualTheConversionPass)
{
    struct Size {
        uint32_t width, height;
    };
    // 256 × 256 is exactly the 65536 half patterns. 259 × 254 is 65786, so it covers them too with
    // 250 repeated, and 259 leaves 3 pixels over whether a step takes 4, 8 or 16.
    for (const Size size : { Size { 256, 256 }, Size { 259, 254 } }) {
        SCOPED_TRACE(testing::Message() << size.width << " x " << size.height);
        ImageBuffer halves;
        halves.format = PixelFormat::rgba16Float;
        halves.resize(size.width, size.height);
        for (uint32_t y = 0; y < size.height; ++y)
            for (uint32_t x = 0; x < size.width; ++x) {
                auto* pixel = reinterpret_cast<uint16_t*>(halves.row(y)) + size_t { x } * 4;
                const auto i = static_cast<uint16_t>(y * size.width + x);
                pixel[0] = i;
                // Adding a constant modulo 65536 just reorders the patterns, so green and blue
                // still meet each one, while the channels of a pixel differ and a swapped channel
                // shows.
                pixel[1] = static_cast<uint16_t>(i + 0x5555);
                pixel[2] = static_cast<uint16_t>(i + 0xaaaa);
                pixel[3] = 0x3c00; // 1
            }
        // Upload and texture copy rather than a draw, so that no shader alters the patterns before
        // the two conversions read them.
        ResourceBuffer staged;
        staged.uploadImageBuffer(halves);
        RenderBuffer frame;
        frame.createTexture2D(size.width, size.height);
        Platform::Gpu::Context::current().copyTexture(frame.getTexture(), staged.getTexture());

        RenderBuffer passed(PixelFormat::bgrx8Unorm);
        passed.createTexture2D(size.width, size.height);
        System::Singleton<Shader::ShaderSet>::getInstance().opaqueCopy.drawTextures(
            passed.getTexture(), { frame.getTexture() }, nullptr);
        const auto expected = passed.readToImageBuffer();
        // Four bytes a pixel, and three in the rows of a 24-bit bitmap (bottom row first,
        // each row's padding zero) that an export stores as they are; a frame that is not
        // in the working format reaches the bitmap's rows through its opaque bytes.
        struct Read {
            RenderBuffer* source;
            PixelFormat form;
        };
        for (const Read read : { Read { &frame, PixelFormat::bgrx8Unorm }, Read { &frame, PixelFormat::bgr8Bitmap },
                 Read { &passed, PixelFormat::bgr8Bitmap } }) {
            const PixelFormat form = read.form;
            SCOPED_TRACE(
                testing::Message() << "format " << toNumber(form) << (read.source == &passed ? " of BGRX" : ""));
            const uint32_t bytes = form == PixelFormat::bgrx8Unorm ? 4 : 3;
            const auto actual = read.source->copyToImageBuffer(form, false);
            ASSERT_EQ(actual->format, form);
            ASSERT_EQ(actual->width, size.width);
            ASSERT_EQ(actual->height, size.height);
            int mismatches = 0;
            for (uint32_t y = 0; y < size.height; ++y) {
                for (uint32_t x = 0; x < size.width; ++x)
                    for (uint32_t b = 0; b < bytes; ++b) {
                        // pictureRow(y) counts from the top of the picture, which row(y) does not
                        // in a bitmap stored bottom row first.
                        const uint8_t got = actual->pictureRow(y)[x * bytes + b];
                        const uint8_t want = expected->row(y)[x * 4 + b];
                        // The count goes up just for a mismatch, and after eight of them the loop
                        // goes on counting without printing, so a broken conversion does not fill
                        // the log with thousands of lines.
                        if (got != want && ++mismatches <= 8) {
                            const auto* pixel = reinterpret_cast<const uint16_t*>(halves.row(y)) + size_t { x } * 4;
                            // Bytes run blue, green, red but the halves red, green, blue, so byte
                            // b comes from channel 2 - b; the fourth byte belongs to alpha.
                            const uint16_t half = b == 3 ? pixel[3] : pixel[2 - b];
                            ADD_FAILURE() << "half 0x" << std::hex << half << std::dec << " at " << x << ", " << y
                                          << ": " << int(got) << " instead of " << int(want);
                        }
                    }
                // A row of 256 pixels is 768 bytes and needs no padding; 259 pixels are 777, which
                // 4-byte row alignment brings to 780. The order of the rows does not matter for
                // this check, so row(y) will do.
                for (uint32_t i = size.width * bytes; i < actual->pitch && form == PixelFormat::bgr8Bitmap; ++i)
                    if (actual->row(y)[i] != 0 && ++mismatches <= 8)
                        ADD_FAILURE() << "padding byte " << i << " of row " << y << " is " << int(actual->row(y)[i]);
            }
            EXPECT_EQ(mismatches, 0);
        }
    }
}

TEST_F(ResourceConvertGpu, OpaqueResourceCopyOfARenderBuffer)
{
    RenderBuffer frame;
    frame.createTexture2D(3, 2);
    // The colours must stay as they are: dividing by the alpha of 0.5 would turn 0.25 into 0.5.
    fill(frame, std::vector<Pixel>(6, { 0.25f, 0.5f, 0.125f, 0.5f }));
    const auto opaque = frame.createResourceBuffer(false);
    EXPECT_TRUE(TestSupport::imageMatches("alpha set to 1", TestSupport::Image(3, 2, readPixels(opaque->getTexture())),
        std::vector<Pixel>(6, { 0.25f, 0.5f, 0.125f, 1 }), 1.0f / 1024));
}
