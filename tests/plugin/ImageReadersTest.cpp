// The built-in image readers as the input service dispatches to them: a table of small
// files made here, each read (by the expected reader, with the expected pixels) or refused.
#include <gtest/gtest.h>

#include <QImage>

#include <chrono>
#include <cstring>
#include <functional>
#include <future>
#include <string>

#include "foundation/Exception.h"
#include "foundation/IniFile.h"
#include "foundation/StringHelper.h"
#include "media/ImageBuffer.h"
#include "plugin/InputService.h"
#include "render/ScratchBufferSet.h"
#include "support/TempFolder.h"

using Media::PixelFormat;
using Plugin::InputService;

namespace {

// Names the readers report through name(). The fixture tests tell by these strings which reader
// took a file, so renaming a reader fails them. The first one handles the TGA files as well as the
// BMP ones.
constexpr const char* bmpReader = "Uncompressed Image File Reader";
constexpr const char* imageReader = "WIC image file reader";

// The field order is the order in which the BMP and TGA makers store the bytes, and patternAt
// fills the fields by position, so reordering them would swap channels.
struct Pixel {
    uint8_t b, g, r, a;
};

// A pattern in which every pixel differs, so a flipped or shifted row shows.
Pixel patternAt(int x, int y)
{
    // Pixel (2, 1) gives b 50, g 45, r 191, a 71. The casts keep the low 8 bits, so b wraps from x
    // = 13 and g from y = 9. The fixtures stay below both; the tallest has 9 rows and reaches
    // exactly g = 255 in its last one.
    return { uint8_t(10 + x * 20), uint8_t(15 + y * 30), uint8_t(200 - x - y * 7), uint8_t(50 + x * 10 + y) };
}

// Writes little-endian, in place: s must already reach past at + 1, since nothing here grows it.
void put16(std::string& s, size_t at, uint16_t v)
{
    s[at] = char(v & 0xFF);
    s[at + 1] = char(v >> 8);
}
// Low byte first, so 0x00FFFFFF is stored as FF FF FF 00.
void put32(std::string& s, size_t at, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        s[at + i] = char((v >> (8 * i)) & 0xFF);
}

// A BMP of the pattern; a negative height stores the top row first. headerSize above 40
// makes a newer header (zeros after the first 40 bytes).
std::string makeBmp(int width, int height, int bits, uint32_t headerSize = 40, uint32_t compression = 0)
{
    // The sign only selects the row order; sizes and loops need the magnitude.
    const int rows = height < 0 ? -height : height;
    // BMP rows are padded to a multiple of 4 bytes. At 24 bits a width of 3 takes 9 bytes and is
    // stored in 12, a width of 5 takes 15 and is stored in 16. A reader that ignores the padding
    // shifts every row after the first.
    const int rowBytes = (width * bits / 8 + 3) & ~3;
    // The pixels follow the 14-byte file header and the info header: at 54 for the 40-byte header,
    // at 138 for the 124-byte one.
    const size_t offset = 14 + headerSize;
    std::string s(offset + size_t(rowBytes) * rows, '\0');
    s[0] = 'B';
    s[1] = 'M';
    put32(s, 2, uint32_t(s.size()));
    put32(s, 10, uint32_t(offset));
    put32(s, 14, headerSize);
    put32(s, 18, uint32_t(width));
    // The cast keeps the two's complement bits, so -2 is stored as 0xFFFFFFFE and reads back as a
    // negative, top-down height.
    put32(s, 22, uint32_t(height));
    put16(s, 26, 1);
    put16(s, 28, uint16_t(bits));
    put32(s, 30, compression);
    for (int stored = 0; stored < rows; ++stored) {
        // For a bottom-up file of 2 rows, stored row 0 holds picture row 1 and stored row 1 holds
        // picture row 0.
        const int y = height < 0 ? stored : rows - 1 - stored;
        for (int x = 0; x < width; ++x) {
            const Pixel p = patternAt(x, y);
            // Works for whole-byte pixels only, which is why 8-bit palette files have their own
            // maker. Bytes not written here, the row padding among them, stay zero from the
            // string's construction.
            char* to = &s[offset + size_t(stored) * rowBytes + size_t(x) * (bits / 8)];
            to[0] = char(p.b);
            to[1] = char(p.g);
            to[2] = char(p.r);
            if (bits == 32)
                to[3] = char(p.a);
        }
    }
    return s;
}

// An 8-bit BMP with a two-colour palette: left column white, the rest black.
std::string makePaletteBmp(int width, int height)
{
    // One byte per pixel, padded as in makeBmp: a width of 3 is stored in 4 bytes.
    const int rowBytes = (width + 3) & ~3;
    // The last 8 bytes are the two palette entries of 4 bytes each, which puts the pixels at 62.
    const size_t offset = 14 + 40 + 8;
    std::string s(offset + size_t(rowBytes) * height, '\0');
    s[0] = 'B';
    s[1] = 'M';
    put32(s, 2, uint32_t(s.size()));
    put32(s, 10, uint32_t(offset));
    put32(s, 14, 40);
    put32(s, 18, uint32_t(width));
    put32(s, 22, uint32_t(height));
    put16(s, 26, 1);
    put16(s, 28, 8);
    // The number of palette entries in use. Left at zero it would mean the full 256 for 8-bit
    // files, and the palette would run into the pixels.
    put32(s, 46, 2);
    // Entry 0 sits at 54 and stays zero, which is black; entry 1 follows 4 bytes later.
    put32(s, 58, 0x00FFFFFF); // palette entry 1: white
    for (int row = 0; row < height; ++row)
        s[offset + size_t(row) * rowBytes] = 1;
    return s;
}

// A TGA of the pattern; descriptor bit 0x20 stores the top row first.
std::string makeTga(int width, int height, int bits, int type, uint8_t descriptor, const std::string& id = "")
{
    // The id text sits between the 18-byte header and the pixels. With "ident" the pixels start at
    // 23, so a reader that skips only the header would read the text as colours.
    std::string s(18 + id.size(), '\0');
    s[0] = char(id.size());
    // Type 2 is uncompressed true colour, type 10 is run-length encoded. The pixels below are
    // written plainly for either, so the type 10 fixtures differ from readable ones in this byte
    // only and serve for refusal alone.
    s[2] = char(type);
    put16(s, 12, uint16_t(width));
    put16(s, 14, uint16_t(height));
    s[16] = char(bits);
    s[17] = char(descriptor);
    std::memcpy(&s[18], id.data(), id.size());
    for (int stored = 0; stored < height; ++stored) {
        const int y = (descriptor & 0x20) ? stored : height - 1 - stored;
        for (int x = 0; x < width; ++x) {
            const Pixel p = patternAt(x, y);
            // Unlike BMP, TGA rows have no padding, so the pixels are simply appended.
            s.push_back(char(p.b));
            s.push_back(char(p.g));
            s.push_back(char(p.r));
            if (bits == 32)
                s.push_back(char(p.a));
        }
    }
    return s;
}

// Writes the 4 x 3 pattern through Qt's own encoder. A failed save is recorded as a test failure,
// but the path is returned all the same.
std::string saveQImage(const TestSupport::TempFolder& folder, const std::string& name, const char* format, bool alpha)
{
    // ARGB32 holds colours not multiplied by alpha, so the pattern's low alpha values cost no
    // colour precision and the PNG can be compared exactly.
    QImage picture(4, 3, QImage::Format_ARGB32);
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 4; ++x) {
            const Pixel p = patternAt(x, y);
            picture.setPixel(x, y, qRgba(p.r, p.g, p.b, alpha ? p.a : 255));
        }
    const std::string path = folder.file(name);
    EXPECT_TRUE(picture.save(QString::fromStdString(path), format));
    return path;
}

// Two 1 x 1 frames: red, then blue.
std::string animatedGif()
{
    const unsigned char bytes[] = { 'G', 'I', 'F', '8', '9', 'a', 1, 0, 1, 0, 0x80, 0, 0, //
        0xFF, 0, 0, 0, 0, 0xFF, // palette: red, blue
        0x21, 0xF9, 4, 0, 10, 0, 0, 0, 0x2C, 0, 0, 0, 0, 1, 0, 1, 0, 0, 2, 2, 0x44, 0x01, 0, //
        0x21, 0xF9, 4, 0, 10, 0, 0, 0, 0x2C, 0, 0, 0, 0, 1, 0, 1, 0, 0, 2, 2, 0x4C, 0x01, 0, //
        0x3B };
    // The size is passed because the data contains zero bytes, at which a string built from the
    // pointer alone would end.
    return std::string(reinterpret_cast<const char*>(bytes), sizeof(bytes));
}

// Compares a decoded image with the pattern: B, G, R order for the BMP/TGA reader,
// R, G, B for the image-file layer; alpha as stored, 0 for 24-bit.
void expectPattern(const Media::ImageBuffer& image, bool bgr, int alphaMode, int tolerance = 0)
{
    // The loops run over the image's own size, so an empty or too small image would pass
    // unnoticed. Callers must check width and height first.
    for (uint32_t y = 0; y < image.height; ++y)
        for (uint32_t x = 0; x < image.width; ++x) {
            const Pixel want = patternAt(int(x), int(y));
            // Four bytes per pixel also for 24-bit sources, whose fourth byte is the unused one.
            // The row start comes from row(), so no row pitch is assumed here.
            const uint8_t* got = image.row(y) + x * 4;
            SCOPED_TRACE(testing::Message() << "pixel " << x << "," << y);
            EXPECT_NEAR(got[bgr ? 0 : 2], want.b, tolerance);
            EXPECT_NEAR(got[1], want.g, tolerance);
            EXPECT_NEAR(got[bgr ? 2 : 0], want.r, tolerance);
            // A negative mode skips alpha, 1 asks for the pattern's value, and other values are
            // expected literally. Tolerance does not apply to alpha.
            if (alphaMode >= 0) {
                EXPECT_EQ(got[3], alphaMode == 1 ? want.a : alphaMode);
            }
        }
}

// Gives each test a fresh settings store, service and folder, so no cached file or changed setting
// passes from one test to the next.
class ImageReaders : public testing::Test {
protected:
    ImageReaders()
        : service(store, {})
    {
        // Builds the extension lookup before a test opens a file. Once is enough, as no test on
        // this fixture registers further readers.
        service.updateExtTypeList();
    }
    // Declared before the service, which is given the store and writes reader settings back to it
    // when it ends. Members are destroyed in reverse order, so the store must come first.
    System::IniFile store;
    InputService service;
    TestSupport::TempFolder folder;
};

} // namespace

TEST_F(ImageReaders, ReadOrRefuseEachFixture)
{
    struct Case {
        const char* name;
        std::function<std::string()> file; // bytes; empty: the file is written by the case itself
        const char* reader; // null: no reader opens it
        // For refused files this and the fields below are placeholders: the loop moves on before
        // reading them.
        PixelFormat format;
        int width, height;
        bool bgr;
        int alpha; // 1 the pattern's, 0 or 255 fixed, -1 not checked
        int tolerance;
    };
    // The BMP/TGA reader gives bgrx with a fourth byte of 0 for 24 bits and bgra with the stored
    // alpha for 32. The 124-byte header moves v5.bmp to the image-file layer, hence its R, G, B
    // order and alpha 255. Only the JPEG has a tolerance, because its compression is lossy.
    const Case cases[] = {
        { "odd24.bmp", [] { return makeBmp(3, 2, 24); }, bmpReader, PixelFormat::bgrx8Unorm, 3, 2, true, 0, 0 },
        { "wide24.bmp", [] { return makeBmp(5, 3, 24); }, bmpReader, PixelFormat::bgrx8Unorm, 5, 3, true, 0, 0 },
        { "alpha32.bmp", [] { return makeBmp(4, 3, 32); }, bmpReader, PixelFormat::bgra8Unorm, 4, 3, true, 1, 0 },
        { "topdown24.bmp", [] { return makeBmp(3, -2, 24); }, bmpReader, PixelFormat::bgrx8Unorm, 3, 2, true, 0, 0 },
        { "topdown32.bmp", [] { return makeBmp(4, -3, 32); }, bmpReader, PixelFormat::bgra8Unorm, 4, 3, true, 1, 0 },
        { "upper.BMP", [] { return makeBmp(3, 2, 24); }, bmpReader, PixelFormat::bgrx8Unorm, 3, 2, true, 0, 0 },
        { "v5.bmp", [] { return makeBmp(4, 3, 24, 124); }, imageReader, PixelFormat::rgba8Unorm, 4, 3, false, 255, 0 },
        { "bottom24.tga", [] { return makeTga(3, 2, 24, 2, 0); }, bmpReader, PixelFormat::bgrx8Unorm, 3, 2, true, 0,
            0 },
        { "top24.tga", [] { return makeTga(3, 2, 24, 2, 0x20); }, bmpReader, PixelFormat::bgrx8Unorm, 3, 2, true, 0,
            0 },
        { "bottom32.tga", [] { return makeTga(4, 3, 32, 2, 0x08); }, bmpReader, PixelFormat::bgra8Unorm, 4, 3, true, 1,
            0 },
        { "top32.tga", [] { return makeTga(4, 3, 32, 2, 0x28); }, bmpReader, PixelFormat::bgra8Unorm, 4, 3, true, 1,
            0 },
        { "id.tga", [] { return makeTga(3, 2, 24, 2, 0x20, "ident"); }, bmpReader, PixelFormat::bgrx8Unorm, 3, 2, true,
            0, 0 },
        { "rle-bottom.tga", [] { return makeTga(3, 2, 24, 10, 0); }, nullptr, {}, 0, 0, true, 0, 0 },
        { "rle-top.tga", [] { return makeTga(3, 2, 24, 10, 0x20); }, nullptr, {}, 0, 0, true, 0, 0 },
        { "righttoleft.tga", [] { return makeTga(3, 2, 24, 2, 0x10); }, nullptr, {}, 0, 0, true, 0, 0 },
        { "alpha.png", {}, imageReader, PixelFormat::rgba8Unorm, 4, 3, false, 1, 0 },
        { "photo.jpg", {}, imageReader, PixelFormat::rgba8Unorm, 4, 3, false, 255, 60 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string path;
        if (c.file)
            path = folder.write(c.name, c.file());
        else if (std::string(c.name) == "alpha.png")
            path = saveQImage(folder, c.name, "png", true);
        else
            path = saveQImage(folder, c.name, "jpg", false);
        if (!c.reader) {
            try {
                service.openFile(System::toWide(path), InputService::kindVideo);
                // Reached only if openFile returned. It records a failure without throwing, so the
                // handler below cannot swallow it.
                ADD_FAILURE() << "opened";
            } catch (const System::Exception& e) {
                EXPECT_NE(std::string(e.what()).find("can not open file."), std::string::npos) << e.what();
            }
            continue;
        }
        const auto file = service.openFile(System::toWide(path), InputService::kindVideo);
        // A failed ASSERT leaves the whole test, so the cases after this one are not run; the
        // EXPECT checks let the loop go on.
        ASSERT_TRUE(file);
        EXPECT_EQ(System::toNarrow(file->reader->name()), c.reader);
        EXPECT_EQ(file->frameCount, 1);
        EXPECT_EQ(file->flags, Plugin::InputFile::flagVideo);
        const auto image = file->readVideo(0);
        ASSERT_TRUE(image);
        EXPECT_EQ(image->format, c.format);
        // Fatal, because expectPattern takes its loop bounds from the image and would accept a
        // wrong size.
        ASSERT_EQ(int(image->width), c.width);
        ASSERT_EQ(int(image->height), c.height);
        EXPECT_EQ(file->width, c.width);
        EXPECT_EQ(file->height, c.height);
        expectPattern(*image, c.bgr, c.alpha, c.tolerance);
    }
}

// An 8-bit BMP has the same extension as the files the BMP/TGA reader takes, so only its content
// can send it on to the second reader.
TEST_F(ImageReaders, PaletteBmpFallsBackToTheImageFileLayer)
{
    const std::string path = folder.write("palette.bmp", makePaletteBmp(3, 2));
    const auto file = service.openFile(System::toWide(path), InputService::kindVideo);
    ASSERT_TRUE(file);
    EXPECT_EQ(System::toNarrow(file->reader->name()), imageReader);
    const auto image = file->readVideo(0);
    // Each pixel takes 4 bytes, so index 0 is the left pixel and index 4 its right neighbour. The
    // second row is used so that the row padding counts too.
    EXPECT_EQ(image->row(1)[0], 255); // left column white
    EXPECT_EQ(image->row(1)[4], 0);
}

TEST_F(ImageReaders, AnimatedGifGivesItsFirstFrame)
{
    const std::string path = folder.write("anim.gif", animatedGif());
    const auto file = service.openFile(System::toWide(path), InputService::kindVideo);
    ASSERT_TRUE(file);
    EXPECT_EQ(file->frameCount, 1);
    const auto image = file->readVideo(0);
    ASSERT_EQ(image->width, 1u);
    // This layer gives R, G, B order, so p[0] is red and p[2] is blue.
    const uint8_t* p = image->row(0);
    EXPECT_EQ(p[0], 255); // red, not the second frame's blue
    EXPECT_EQ(p[2], 0);
}

// The decoder's exception comes through openFile instead of the general "can not open file.",
// while getInputFile answers the same path with null and does not throw.
TEST_F(ImageReaders, TextNamedPngEndsTheAttemptWithTheDecoderError)
{
    const std::wstring path = System::toWide(folder.write("picture.png", "just some text\r\n"));
    try {
        service.openFile(path, InputService::kindVideo);
        ADD_FAILURE() << "opened";
    } catch (const System::Exception& e) {
        EXPECT_NE(std::string(e.what()).find("Media::ImageService::canLoadFile"), std::string::npos) << e.what();
    }
    EXPECT_FALSE(service.getInputFile(path, InputService::kindVideo));
}

// The 8 replaced bytes at 18 are width and height; 60 EA 00 00 is 0xEA60, or 60000. The explicit
// length 8 keeps the zero bytes in the string. The refusal must come from openFile, before any
// pixels are read.
TEST_F(ImageReaders, OversizedBmpIsRefusedWithAClearError)
{
    // 60000 x 60000 pixels would need more than 13 GB; the file itself is tiny.
    const std::wstring path = System::toWide(
        folder.write("huge.bmp", makeBmp(1, 1, 32).replace(18, 8, std::string("\x60\xEA\0\0\x60\xEA\0\0", 8))));
    try {
        service.openFile(path, InputService::kindVideo);
        ADD_FAILURE() << "opened";
    } catch (const System::Exception& e) {
        EXPECT_NE(std::string(e.what()).find("image size too large."), std::string::npos) << e.what();
    }
}

TEST_F(ImageReaders, TruncatedPixelDataFailsTheReadNotTheProgram)
{
    std::string bytes = makeBmp(8, 8, 32);
    // The full file is 54 + 8 * 8 * 4 = 310 bytes. Cut to 300 it keeps its whole header, so
    // opening succeeds and only readVideo can notice the loss.
    bytes.resize(bytes.size() - 10);
    const auto file = service.openFile(System::toWide(folder.write("short.bmp", bytes)), InputService::kindVideo);
    ASSERT_TRUE(file);
    EXPECT_THROW(file->readVideo(0), System::Exception);

    std::string tga = makeTga(4, 4, 24, 2, 0);
    // 18 + 4 * 4 * 3 = 66 bytes cut to 65: a single missing byte must be enough to fail the read.
    tga.resize(tga.size() - 1);
    const auto tgaFile = service.openFile(System::toWide(folder.write("short.tga", tga)), InputService::kindVideo);
    ASSERT_TRUE(tgaFile);
    EXPECT_THROW(tgaFile->readVideo(0), System::Exception);
}

TEST(ImageReadersConcurrency, ReadsThroughTheSharedScratchBufferStayIntact)
{
    // With the media caches' scratch buffers published, every read goes through the one
    // input-frame buffer; reads of different sizes from several threads must not mix.
    System::ScratchBufferSet scratch;
    // Constructing the set is what publishes it. Without this the reads might not use the shared
    // buffer, and the test would prove nothing.
    ASSERT_EQ(System::ScratchBufferSet::current(), &scratch);
    TestSupport::TempFolder folder;
    System::IniFile store;
    InputService service(store, {});
    service.updateExtTypeList();
    // The four files differ in size, depth and row order, so bytes left over from another read
    // show up as wrong pixels.
    const std::wstring paths[] = {
        System::toWide(folder.write("a.bmp", makeBmp(7, 5, 24))),
        System::toWide(folder.write("b.bmp", makeBmp(4, -3, 32))),
        System::toWide(folder.write("c.tga", makeTga(6, 4, 24, 2, 0x20))),
        System::toWide(folder.write("d.tga", makeTga(3, 9, 32, 2, 0))),
    };
    // Declared after everything the tasks refer to. Futures from std::async wait for their task
    // when destroyed, so the service and paths outlive the threads even if an ASSERT leaves early.
    std::vector<std::future<int>> runs;
    for (int t = 0; t < 4; ++t)
        runs.push_back(std::async(std::launch::async, [&, t] {
            // Each task counts for itself and returns the sum, so the threads share no counter and
            // the checks stay on the test's thread.
            int wrong = 0;
            for (int i = 0; i < 200; ++i) {
                // The offset t starts each thread on another file: thread 1 reads b, c, d, a and
                // so on, which makes different sizes likely to overlap.
                const auto file = service.openFile(paths[(t + i) % 4], InputService::kindVideo);
                const auto image = file->readVideo(0);
                for (uint32_t y = 0; y < image->height; ++y)
                    for (uint32_t x = 0; x < image->width; ++x) {
                        const Pixel want = patternAt(int(x), int(y));
                        const uint8_t* got = image->row(y) + x * 4;
                        // Adds 1 per wrong pixel. Alpha is left out because the 24-bit and 32-bit
                        // files give different values for it.
                        wrong += got[0] != want.b || got[1] != want.g || got[2] != want.r;
                    }
            }
            return wrong;
        }));
    for (auto& run : runs) {
        ASSERT_EQ(run.wait_for(std::chrono::seconds(60)), std::future_status::ready);
        EXPECT_EQ(run.get(), 0);
    }
}

TEST_F(ImageReaders, OversizedTgaIsRefusedWithAClearError)
{
    // 65535 x 65535 pixels would need 17 GB; the header alone claims them.
    std::string bytes = makeTga(1, 1, 24, 2, 0);
    // TGA keeps width and height as 16-bit values at 12 and 14, so four FF bytes make both 65535,
    // the largest size the format can state.
    bytes.replace(12, 4, std::string("\xFF\xFF\xFF\xFF", 4));
    const std::wstring path = System::toWide(folder.write("huge.tga", bytes));
    try {
        service.openFile(path, InputService::kindVideo);
        ADD_FAILURE() << "opened";
    } catch (const System::Exception& e) {
        EXPECT_NE(std::string(e.what()).find("image size too large."), std::string::npos) << e.what();
    }
}
