// Image files as the media back end sees them: image buffers in, the system's errors out.
#include "media/ImageService.h"

#include <gtest/gtest.h>

#include <QImage>

#include <atomic>
#include <functional>
#include <thread>
#include <vector>

#include "foundation/Exception.h"
#include "foundation/StringHelper.h"
#include "support/TempFolder.h"

using Media::ImageBuffer;
using Media::ImageService;
using Media::PixelFormat;

TEST(ImageService, LoadsFirstFrameAsStraightRgba)
{
    TestSupport::TempFolder folder;
    QImage picture(3, 2, QImage::Format_ARGB32);
    // The half-transparent fill tells straight alpha from premultiplied: at alpha 128 a
    // premultiplied red of 10 would read back as 5.
    picture.fill(qRgba(10, 20, 30, 128));
    picture.setPixel(2, 1, qRgba(200, 150, 100, 255));
    const std::string path = folder.file("picture.png");
    ASSERT_TRUE(picture.save(QString::fromStdString(path), "png"));

    PixelFormat format = PixelFormat::unknown;
    uint32_t width = 0, height = 0;
    EXPECT_TRUE(ImageService::canLoadFile(System::toWide(path), format, width, height));
    EXPECT_EQ(format, PixelFormat::rgba8Unorm);
    EXPECT_EQ(width, 3u);
    EXPECT_EQ(height, 2u);

    const auto image = ImageService::loadFromFile(System::toWide(path));
    ASSERT_TRUE(image);
    EXPECT_EQ(image->format, PixelFormat::rgba8Unorm);
    // Three pixels of 4 bytes take 12 bytes, rounded up to the 32-byte default pitch.
    EXPECT_EQ(image->pitch, 32u);
    const uint8_t* first = image->row(0);
    EXPECT_EQ(first[0], 10);
    EXPECT_EQ(first[3], 128);
    // Two pixels of 4 bytes into the second row is (2, 1), the one pixel set apart from the fill,
    // so a wrong row or column shows.
    const uint8_t* last = image->row(1) + 8;
    EXPECT_EQ(last[0], 200);
    EXPECT_EQ(last[2], 100);
}

TEST(ImageService, UndecodableFilesThrowWithTheirPlace)
{
    TestSupport::TempFolder folder;
    const std::wstring text = System::toWide(folder.write("notes.txt", "plain text\r\n"));
    // Left unset: canLoadFile is expected to throw, and nothing in the test reads them afterwards.
    PixelFormat format;
    uint32_t width, height;
    struct Case {
        const char* place;
        std::function<void()> call;
    };
    // The lambdas hold the locals above by reference, so they may run only inside this test.
    const Case cases[] = {
        { "Media::ImageService::canLoadFile", [&] { ImageService::canLoadFile(text, format, width, height); } },
        { "Media::ImageService::loadFromFile", [&] { ImageService::loadFromFile(text); } },
        { "Media::ImageService::loadFromResource", [&] { ImageService::loadFromResource(L"not-built-in"); } },
    };
    // A call that does not throw is recorded with ADD_FAILURE, which does not return from the test
    // as FAIL would, so the remaining cases still run.
    for (const Case& c : cases) {
        try {
            c.call();
            ADD_FAILURE() << c.place << " did not throw";
        } catch (const System::Exception& e) {
            EXPECT_NE(std::string(e.what()).find(c.place), std::string::npos) << e.what();
            // The call that failed is named, in the text or in its note.
            EXPECT_NE(std::string(e.what()).find("() failed"), std::string::npos) << e.what();
        }
    }
}

// Resources come back as B, G, R, A, where loadFromFile gives R, G, B, A; code that takes images
// from both has to look at the format.
TEST(ImageService, BuiltInPictureAsPremultipliedBgraOrTheFailedCall)
{
    const auto image = ImageService::loadFromResource(L"two-pixels");
    ASSERT_TRUE(image);
    EXPECT_EQ(image->format, PixelFormat::bgra8Unorm);
    // The size is asserted, not just expected, because the four bytes read below exist only if
    // there is a pixel.
    ASSERT_EQ(image->width, 2u);
    ASSERT_EQ(image->height, 1u);
    const uint8_t* red = image->row(0);
    // Red is the third byte in this order. The bytes are compared as int so that a failure prints
    // numbers, not characters.
    EXPECT_EQ(std::vector<int>(red, red + 4), (std::vector<int> { 0, 0, 255, 255 })) << "B, G, R, A";

    struct Case {
        const wchar_t* name;
        const char* call;
    };
    // The missing name fails at the lookup, while the other two are found and fail in the decoder,
    // so the message has to name a different call.
    const Case cases[] = {
        { L"not-built-in", "FindResource() failed" },
        { L"not-a-png", "QImageReader::read() failed" },
        { L"cut-short", "QImageReader::read() failed" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(System::toNarrow(c.name));
        try {
            ImageService::loadFromResource(c.name);
            ADD_FAILURE() << "no error";
        } catch (const System::Exception& e) {
            const std::string text = e.what();
            EXPECT_NE(text.find(c.call), std::string::npos) << text;
            EXPECT_NE(text.find("Media::ImageService::loadFromResource"), std::string::npos) << text;
        }
    }
}

TEST(ImageService, JpegSaveOfAnImageBufferAndFailedOverwrite)
{
    TestSupport::TempFolder folder;
    const auto image = ImageBuffer::create(PixelFormat::bgrx8Unorm, 16, 16);
    for (uint32_t y = 0; y < 16; ++y)
        for (uint32_t x = 0; x < 16; ++x) {
            uint8_t* p = image->row(y) + x * 4;
            p[0] = 200; // B
            p[1] = 100; // G
            p[2] = 50; // R
            p[3] = 0;
        }
    const std::wstring path = System::toWide(folder.file("frame.jpg"));
    image->saveJpegFile(path, 85);
    const auto back = ImageService::loadFromFile(path);
    // The order turns round on the way: written as B 200, G 100, R 50, loaded as R, G, B. JPEG is
    // lossy, so each value may be off by 4.
    EXPECT_NEAR(back->row(8)[0], 50, 4);
    EXPECT_NEAR(back->row(8)[1], 100, 4);
    EXPECT_NEAR(back->row(8)[2], 200, 4);

    // A save that fails after the output was opened keeps the previous file whole.
    const std::string before = TestSupport::readFile(System::toNarrow(path));
    // An image of 0 × 0 cannot be encoded. The error names saveToFile, which shows that
    // saveJpegFile goes through the service.
    const auto empty = ImageBuffer::create(PixelFormat::bgrx8Unorm, 0, 0);
    try {
        empty->saveJpegFile(path, 85);
        FAIL() << "empty image saved";
    } catch (const System::Exception& e) {
        EXPECT_NE(std::string(e.what()).find("Media::ImageService::saveToFile"), std::string::npos);
    }
    EXPECT_EQ(TestSupport::readFile(System::toNarrow(path)), before);
}

TEST(ImageServiceConcurrency, ThreadsLoadAndSaveAtOnce)
{
    // The cache loaders and the writer thread call the service at the same time.
    TestSupport::TempFolder folder;
    constexpr int threadCount = 4;
    constexpr int rounds = 10;
    std::vector<std::thread> threads;
    std::atomic<int> failures { 0 };
    // t is captured by value because the loop changes it while threads run; the rest is shared by
    // reference, which holds because the threads are joined before those locals go.
    for (int t = 0; t < threadCount; ++t)
        threads.emplace_back([&, t] {
            // An exception that left the thread function would end the whole process through
            // std::terminate, so it is counted as a failure instead.
            try {
                const auto image = ImageBuffer::create(PixelFormat::bgrx8Unorm, 24, 16);
                // Each thread has its own grey, 0, 50, 100 or 150, and its own file, so pixels
                // that strayed from one thread to another are noticed.
                for (uint32_t i = 0; i < image->pixels.size(); ++i)
                    image->pixels.data()[i] = uint8_t(t * 50);
                const std::wstring path = System::toWide(folder.file("thread" + std::to_string(t) + ".png"));
                for (int round = 0; round < rounds; ++round) {
                    ImageService::saveToFile(path, image->pixels.data(), image->width, image->height, image->pitch,
                        Platform::Image::SourceLayout::bgrx, Platform::Image::Container::png);
                    const auto back = ImageService::loadFromFile(path);
                    // PNG is lossless, so the value must match exactly; being grey, it is the same
                    // whether the first byte is blue or red.
                    if (back->width != 24 || back->row(15)[0] != uint8_t(t * 50))
                        ++failures;
                }
            } catch (const std::exception&) {
                ++failures;
            }
        });
    // Joining comes before the count is read, so no thread can still add to it.
    for (auto& thread : threads)
        thread.join();
    EXPECT_EQ(failures.load(), 0);
}
