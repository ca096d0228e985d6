// Golden PNGs: read as premultiplied floats so they compare with GPU read-backs.
#include "GoldenImage.h"

#include <QImage>
#include <cstdlib>
#include <filesystem>

namespace MediaTest {
namespace {

// Compares rendered pictures with stored PNG files and, on request, writes a file that does not
// exist yet. Both directions pass through premultiplied 8-bit RGBA, the form in which the float
// images are held, while the PNG itself holds straight alpha. A comparison loads the file, checks
// its size and then leaves the pixels to imageMatches; placeImage lets a test gather several
// pictures into one sheet beforehand.
std::string goldenPath(const std::string& name) { return std::string(VETREL2_FIXTURES) + "/golden/" + name + ".png"; }

QImage toQImage(const TestSupport::Image& image)
{
    QImage picture(
        static_cast<int>(image.width), static_cast<int>(image.height), QImage::Format_RGBA8888_Premultiplied);
    for (uint32_t y = 0; y < image.height; ++y) {
        uchar* row = picture.scanLine(static_cast<int>(y));
        for (uint32_t x = 0; x < image.width; ++x) {
            const TestSupport::Rgba pixel = image.at(x, y);
            for (size_t c = 0; c < 4; ++c) {
                // Float pixels can lie outside 0 to 1, and such values would not fit a byte.
                // Adding 0.5 rounds to nearest, so 0.5 becomes 128.
                const float value = std::clamp(pixel[c], 0.0f, 1.0f);
                row[x * 4 + c] = static_cast<uchar>(value * 255.0f + 0.5f);
            }
        }
    }
    return picture;
}

} // namespace

::testing::AssertionResult matchesGolden(const std::string& name, const TestSupport::Image& actual, float tolerance)
{
    const std::string path = goldenPath(name);
    if (!std::filesystem::exists(path)) {
        const char* write = std::getenv("VETREL2_WRITE_GOLDEN");
        // Writing needs the value to be exactly 1 and is reached just when the file does not
        // exist, so an existing golden is never replaced here.
        if (write && std::string(write) == "1") {
            toQImage(actual).convertToFormat(QImage::Format_RGBA8888).save(QString::fromStdString(path), "png");
            return ::testing::AssertionSuccess() << "golden written: " << path;
        }
        return ::testing::AssertionFailure() << "no golden picture " << path;
    }
    const QImage golden = QImage(QString::fromStdString(path)).convertToFormat(QImage::Format_RGBA8888_Premultiplied);
    // A file that cannot be decoded gives an empty 0 × 0 image, which fails here before any pixel
    // is read.
    if (static_cast<uint32_t>(golden.width()) != actual.width
        || static_cast<uint32_t>(golden.height()) != actual.height)
        return ::testing::AssertionFailure() << name << ": golden size differs";
    return TestSupport::imageMatches(
        name, actual,
        [&](uint32_t x, uint32_t y) {
            const uchar* p = golden.constScanLine(static_cast<int>(y)) + x * 4;
            return TestSupport::Rgba { p[0] / 255.0f, p[1] / 255.0f, p[2] / 255.0f, p[3] / 255.0f };
        },
        tolerance);
}

void placeImage(TestSupport::Image& sheet, const TestSupport::Image& picture, uint32_t x, uint32_t y)
{
    // The parts that stick out over the right or lower edge are cut off. The pixels replace those
    // of the sheet and are not blended with them.
    for (uint32_t py = 0; py < picture.height && y + py < sheet.height; ++py)
        for (uint32_t px = 0; px < picture.width && x + px < sheet.width; ++px)
            sheet.pixels[size_t { y + py } * sheet.width + x + px] = picture.at(px, py);
}

} // namespace MediaTest
