// Image files: every readable format decodes, PNG and JPEG encode, bad files give errors
// and failed saves keep what was there.
#include "platform/image/ImageFile.h"

#include <QBuffer>
#include <QByteArray>
#include <QImage>

#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <optional>
#include <vector>

#include "support/TempFolder.h"

using Platform::Image::Container;
using Platform::Image::ImageError;
using Platform::Image::ImageFile;
using Platform::Image::ImageSize;
using Platform::Image::PixelTarget;
using Platform::Image::SourceLayout;

namespace {

// Checks image reading and writing by comparing decoded pixels with known colours. Reading takes
// an allocation callback: the decoder reports the width and height, the callback sizes the buffer
// held here and hands back its address and pitch, and the decoder fills the rows. Test pictures
// are mostly encoded by Qt directly, so the reading tests do not depend on the writer under test.
// Files live in a temporary folder for each test, and failures are expected as ImageError carrying
// the name of the call that failed.
struct Decoded {
    ImageSize size;
    uint32_t pitch = 0;
    std::vector<uint8_t> pixels;

    // Rows are pitch bytes apart, not width × 4. With a pitch of 160, pixel (3, 2) starts at 2 ×
    // 160 + 12 = 332. The casts widen before multiplying so that the product cannot wrap at 32
    // bits.
    const uint8_t* at(uint32_t x, uint32_t y) const { return pixels.data() + size_t(y) * pitch + size_t(x) * 4; }
};

// Decodes into rows padded to a multiple of 32 bytes, the way image buffers lay them out.
Platform::Image::AllocateTarget into(Decoded& out)
{
    // The callback keeps a reference to out, so out must outlive the read it is passed to.
    return [&out](uint32_t width, uint32_t height) {
        // Width 40 gives 160 bytes, already a multiple of 32. Width 2 gives 8 bytes of pixels in a
        // row of 32, which leaves 24 bytes of padding.
        out.pitch = (width * 4 + 31) / 32 * 32;
        // A non-zero fill makes bytes the decoder never wrote recognisable.
        out.pixels.assign(size_t(out.pitch) * height, 0xCD);
        return PixelTarget { out.pixels.data(), out.pitch };
    };
}

Decoded readRgba(const std::string& path)
{
    Decoded out;
    // The callback has set the pitch and pixels by the time the read returns; only the size comes
    // back as the result.
    out.size = ImageFile::readRgba(path, into(out));
    return out;
}

// A 40 × 8 opaque test card of five flat colour columns, 8 pixels wide, so that lossy
// formats keep the colours inside each column.
QImage testCard()
{
    static const QRgb columns[5]
        = { qRgb(255, 0, 0), qRgb(0, 255, 0), qRgb(0, 0, 255), qRgb(255, 255, 255), qRgb(40, 80, 120) };
    QImage image(40, 8, QImage::Format_RGB32);
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 40; ++x)
            image.setPixel(x, y, columns[x / 8]);
    return image;
}

void expectNear(const uint8_t* actual, std::array<int, 4> expected, int tolerance, const std::string& where)
{
    // Channels are compared in memory order, so the caller lists the expected values as RGBA or
    // BGRA to suit the read it made.
    for (int c = 0; c < 4; ++c)
        EXPECT_NEAR(int(actual[c]), expected[size_t(c)], tolerance) << where << " channel " << c;
}

// An animated, paletted GIF of 2 × 2 pixels. Palette: red, green, blue, black; index 3 is
// transparent. Frame 1 holds indexes 0, 1, 2, 3; frame 2 is all green.
const unsigned char animatedGif[] = { 0x47, 0x49, 0x46, 0x38, 0x39, 0x61, 0x02, 0x00, 0x02, 0x00, 0xF1, 0x00, 0x00,
    0xFF, 0x00, 0x00, 0x00, 0xFF, 0x00, 0x00, 0x00, 0xFF, 0x00, 0x00, 0x00, 0x21, 0xFF, 0x0B, 0x4E, 0x45, 0x54, 0x53,
    0x43, 0x41, 0x50, 0x45, 0x32, 0x2E, 0x30, 0x03, 0x01, 0x00, 0x00, 0x00, 0x21, 0xF9, 0x04, 0x09, 0x0A, 0x00, 0x03,
    0x00, 0x2C, 0x00, 0x00, 0x00, 0x00, 0x02, 0x00, 0x02, 0x00, 0x00, 0x02, 0x04, 0x04, 0x43, 0x71, 0x05, 0x00, 0x21,
    0xF9, 0x04, 0x09, 0x0A, 0x00, 0x03, 0x00, 0x2C, 0x00, 0x00, 0x00, 0x00, 0x02, 0x00, 0x02, 0x00, 0x00, 0x02, 0x04,
    0x0C, 0xC3, 0x30, 0x05, 0x00, 0x3B };

std::string bytesOf(const QImage& image, const char* format)
{
    QByteArray data;
    QBuffer buffer(&data);
    buffer.open(QIODevice::WriteOnly);
    EXPECT_TRUE(image.save(&buffer, format)) << format;
    return data.toStdString();
}

} // namespace

TEST(ImageFileRead, EveryFormatDecodesToStraightRgba)
{
    struct Case {
        const char* format;
        const char* file;
        int tolerance;
    };
    const Case cases[] = {
        { "png", "card.png", 0 },
        { "jpeg", "card.jpg", 12 },
        { "bmp", "card.bmp", 0 },
        { "tiff", "card.tif", 0 },
    };
    const std::array<int, 4> expected[5]
        = { { 255, 0, 0, 255 }, { 0, 255, 0, 255 }, { 0, 0, 255, 255 }, { 255, 255, 255, 255 }, { 40, 80, 120, 255 } };
    TestSupport::TempFolder folder;
    for (const Case& c : cases) {
        const std::string path = folder.write(c.file, bytesOf(testCard(), c.format));
        const ImageSize size = ImageFile::readSize(path);
        EXPECT_EQ(size.width, 40u) << c.format;
        EXPECT_EQ(size.height, 8u) << c.format;
        const Decoded image = readRgba(path);
        // Stops the test before the loops index pixels that a wrong size would not have allocated.
        ASSERT_EQ(image.size.width, 40u) << c.format;
        ASSERT_EQ(image.size.height, 8u) << c.format;
        // Lossless formats are checked everywhere, JPEG away from the column edges.
        for (uint32_t y = 0; y < 8; ++y)
            for (uint32_t x = 0; x < 40; ++x)
                if (c.tolerance == 0 || (x % 8 >= 2 && x % 8 < 6))
                    expectNear(image.at(x, y), expected[x / 8], c.tolerance,
                        std::string(c.format) + " at " + std::to_string(x) + "," + std::to_string(y));
    }
}

TEST(ImageFileRead, PngKeepsStraightAlpha)
{
    TestSupport::TempFolder folder;
    QImage image(1, 1, QImage::Format_ARGB32);
    // Half-transparent colour tells the two alpha forms apart: premultiplied, the red of 200 would
    // come back as about 100.
    image.setPixel(0, 0, qRgba(200, 100, 50, 128));
    const Decoded decoded = readRgba(folder.write("alpha.png", bytesOf(image, "png")));
    expectNear(decoded.at(0, 0), { 200, 100, 50, 128 }, 0, "alpha pixel");
}

TEST(ImageFileRead, PalettedAnimatedGifGivesItsFirstFrame)
{
    TestSupport::TempFolder folder;
    const std::string path
        = folder.write("anim.gif", std::string(reinterpret_cast<const char*>(animatedGif), sizeof animatedGif));
    const Decoded image = readRgba(path);
    ASSERT_EQ(image.size.width, 2u);
    ASSERT_EQ(image.size.height, 2u);
    // Red here and blue below belong to the first frame alone, since the second is green
    // throughout.
    expectNear(image.at(0, 0), { 255, 0, 0, 255 }, 0, "red");
    expectNear(image.at(1, 0), { 0, 255, 0, 255 }, 0, "green");
    expectNear(image.at(0, 1), { 0, 0, 255, 255 }, 0, "blue");
    // Only alpha is checked, because the colour behind a fully transparent pixel is not visible.
    EXPECT_EQ(image.at(1, 1)[3], 0) << "transparent index";
    // Only width × 4 bytes of each row are written; the padding up to the pitch is left alone.
    EXPECT_EQ(image.pixels[8], 0xCD);
}

TEST(ImageFileRead, BadFilesThrowInsteadOfDecoding)
{
    TestSupport::TempFolder folder;
    const std::string png = bytesOf(testCard(), "png");
    const std::string bmp = bytesOf(testCard(), "bmp");
    const std::string tiff = bytesOf(testCard(), "tiff");
    struct Case {
        const char* name;
        std::string bytes;
    };
    // The cuts fall at different depths. The first 33 bytes of a PNG are its 8-byte signature and
    // 25-byte header chunk, so corrupt.png has a sound header and must fail on what follows it.
    const Case cases[] = {
        { "text.png", "this is not an image\r\n" },
        { "empty.png", "" },
        { "truncated.png", png.substr(0, 40) },
        { "corrupt.png", png.substr(0, 33) + std::string(png.size() - 33, '\x5A') },
        { "truncated.bmp", bmp.substr(0, 20) },
        { "truncated.tif", tiff.substr(0, 12) },
    };
    for (const Case& c : cases) {
        const std::string path = folder.write(c.name, c.bytes);
        try {
            readRgba(path);
            // Reached only if no exception came; one of another type would also fail the test,
            // since only ImageError is caught.
            ADD_FAILURE() << c.name << " decoded";
        } catch (const ImageError& error) {
            EXPECT_FALSE(error.call().empty()) << c.name;
            EXPECT_STRNE(error.what(), "") << c.name;
        }
    }
    // text.png is still in the folder from the loop above, while missing.png was never written.
    EXPECT_THROW(ImageFile::readSize(folder.file("text.png")), ImageError);
    EXPECT_THROW(ImageFile::readSize(folder.file("missing.png")), ImageError);
    EXPECT_THROW(readRgba(folder.file("missing.png")), ImageError);
}

TEST(ImageFileWrite, PngRoundTripsBothSourceLayouts)
{
    TestSupport::TempFolder folder;
    // B, G, R, X with a stray fourth byte, then premultiplied B, G, R, A; a padded stride.
    const uint8_t bgrx[2 * 8] = { 10, 20, 30, 0, 40, 50, 60, 77, 0, 0, 0, 0, 0, 0, 0, 0 };
    // The first pixel is premultiplied half red: 128 × 255 / 128 gives 255 again when read as
    // straight alpha. The trailing nines are padding beyond the two pixels of the row.
    const uint8_t pbgra[2 * 8] = { 0, 0, 128, 128, 255, 255, 255, 255, 9, 9, 9, 9, 9, 9, 9, 9 };
    ImageFile::write(folder.file("x.png"), bgrx, 2, 1, 16, SourceLayout::bgrx, Container::png);
    ImageFile::write(folder.file("a.png"), pbgra, 2, 1, 16, SourceLayout::bgraPremultiplied, Container::png);

    const Decoded x = readRgba(folder.file("x.png"));
    // The fourth source bytes, 0 and 77, must not become alpha, so both pixels come back opaque,
    // with blue and red swapped into RGBA order.
    expectNear(x.at(0, 0), { 30, 20, 10, 255 }, 0, "bgrx 0");
    expectNear(x.at(1, 0), { 60, 50, 40, 255 }, 0, "bgrx 1");
    const Decoded a = readRgba(folder.file("a.png"));
    expectNear(a.at(0, 0), { 255, 0, 0, 128 }, 1, "half red, straight again");
    expectNear(a.at(1, 0), { 255, 255, 255, 255 }, 0, "white");
}

TEST(ImageFileWrite, JpegHonoursQuality)
{
    TestSupport::TempFolder folder;
    // A noisy 64 × 64 picture so that quality changes the size of the file.
    std::vector<uint8_t> pixels(64 * 64 * 4);
    // A fixed seed gives the same noise on each run. The unsigned arithmetic wraps by definition,
    // and the top byte is used because the low bits of such a generator repeat in short cycles.
    uint32_t seed = 12345;
    for (auto& byte : pixels) {
        seed = seed * 1103515245u + 12345u;
        byte = uint8_t(seed >> 24);
    }
    ImageFile::write(folder.file("q10.jpg"), pixels.data(), 64, 64, 256, SourceLayout::bgrx, Container::jpeg, 10);
    ImageFile::write(folder.file("q95.jpg"), pixels.data(), 64, 64, 256, SourceLayout::bgrx, Container::jpeg, 95);
    const auto small = std::filesystem::file_size(folder.file("q10.jpg"));
    const auto large = std::filesystem::file_size(folder.file("q95.jpg"));
    // The low-quality file must be less than half the size of the other, so a quality setting that
    // was ignored would fail here.
    EXPECT_LT(small * 2, large);
    const Decoded decoded = readRgba(folder.file("q95.jpg"));
    EXPECT_EQ(decoded.size.width, 64u);
    // Every JPEG stream starts with these two bytes, so the container really was JPEG.
    EXPECT_EQ(TestSupport::readFile(folder.file("q95.jpg")).substr(0, 2), "\xFF\xD8");
}

TEST(ImageFileWrite, FailedOverwriteKeepsTheOldFileAndLeavesNoTemporary)
{
    TestSupport::TempFolder folder;
    const uint8_t pixel[4] = { 1, 2, 3, 0 };
    const std::string path = folder.file("keep.png");
    ImageFile::write(path, pixel, 1, 1, 4, SourceLayout::bgrx, Container::png);
    const std::string before = TestSupport::readFile(path);
    ASSERT_FALSE(before.empty());

    // An empty image fails inside the encoder, after the output was opened.
    try {
        ImageFile::write(path, pixel, 0, 0, 4, SourceLayout::bgrx, Container::png);
        FAIL() << "empty image written";
    } catch (const ImageError& error) {
        // The name of the call proves that the failure came from encoding and not from opening the
        // target.
        EXPECT_EQ(error.call(), "QImageWriter::write");
    }
    EXPECT_EQ(TestSupport::readFile(path), before);
    size_t files = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(folder.path()))
        ++files;
    // keep.png must be the only entry; a temporary left by the failed save would make it two.
    EXPECT_EQ(files, 1u);
}

TEST(ImageFileWrite, UnopenableTargetThrowsAndCreatesNothing)
{
    TestSupport::TempFolder folder;
    // A plain file stands where the target path needs a folder, so the output cannot be opened
    // whatever the permissions are.
    const std::string notFolder = folder.write("plain-file", "x");
    const uint8_t pixel[4] = {};
    try {
        ImageFile::write(notFolder + "/out.png", pixel, 1, 1, 4, SourceLayout::bgrx, Container::png);
        FAIL() << "written below a file";
    } catch (const ImageError& error) {
        // The save must fail on opening, before any encoding is tried.
        EXPECT_EQ(error.call(), "QSaveFile::open");
    }
    EXPECT_EQ(TestSupport::readFile(notFolder), "x");
}

TEST(ImageFileResource, BuiltInPngDecodesPremultipliedBgra)
{
    Decoded image;
    const std::optional<ImageSize> size = ImageFile::readResourceBgraPremultiplied("two-pixels", into(image));
    ASSERT_TRUE(size);
    // The read returns the size apart from the buffer, so it is stored before the pixels are
    // checked.
    image.size = *size;
    ASSERT_EQ(image.size.width, 2u);
    ASSERT_EQ(image.size.height, 1u);
    expectNear(image.at(0, 0), { 0, 0, 255, 255 }, 0, "opaque red as BGRA");
    // Blue of 255 at alpha 128 is stored as 255 × 128 / 255 = 128, in the first byte; a tolerance
    // of one allows for rounding.
    expectNear(image.at(1, 0), { 128, 0, 0, 128 }, 1, "half blue premultiplied");

    Decoded missing;
    // An unknown name gives an empty result instead of an exception, and the allocation callback
    // is not called.
    EXPECT_FALSE(ImageFile::readResourceBgraPremultiplied("no-such-image", into(missing)));
    EXPECT_TRUE(missing.pixels.empty()) << "nothing allocated for a picture the program does not hold";
}
