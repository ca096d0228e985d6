// The image check and the images it keeps of failures.
#include "support/ImageCheck.h"

#include <QImage>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <filesystem>
#include <sstream>

namespace TestSupport {

namespace {

// <test suite>.<test>-<name>, with anything but letters, digits, '-' and '.' made '_'
// so parameterised names and check names stay one file name.
std::string failureFileName(const std::string& name)
{
    // Test "Wide/0" of suite "Blur" with the check name "after pass" gives
    // "Blur.Wide_0-after_pass-actual.png". Outside a running test the prefix is left out. Checks
    // that share a name within one test share the file, and the later failure replaces the earlier
    // image.
    std::string file;
    if (const auto* test = ::testing::UnitTest::GetInstance()->current_test_info())
        file = std::string(test->test_suite_name()) + "." + test->name() + "-";
    file += name;
    for (char& c : file)
        if (!std::isalnum(static_cast<unsigned char>(c)) && c != '-' && c != '.')
            c = '_';
    return file + "-actual.png";
}

std::string writeActual(const std::string& name, const Image& actual)
{
    QImage picture(static_cast<int>(actual.width), static_cast<int>(actual.height), QImage::Format_RGBA8888);
    for (uint32_t y = 0; y < actual.height; ++y) {
        uint8_t* row = picture.scanLine(static_cast<int>(y));
        for (uint32_t x = 0; x < actual.width; ++x)
            for (size_t c = 0; c < 4; ++c)
                row[x * 4 + c] = static_cast<uint8_t>(std::lround(std::clamp(actual.at(x, y)[c], 0.0f, 1.0f) * 255));
    }
    const std::filesystem::path folder = failureFolder();
    std::error_code ignored;
    // An error here is ignored because a missing folder makes the save below fail, and that is
    // reported in place of the path.
    std::filesystem::create_directories(folder, ignored);
    const std::string file = (folder / failureFileName(name)).string();
    if (!picture.save(QString::fromStdString(file), "png"))
        return "(could not write " + file + ")";
    return file;
}

void describe(std::ostream& out, const Rgba& p)
{
    out << "(" << p.r << ", " << p.g << ", " << p.b << ", " << p.a << ")";
}

} // namespace

std::string failureFolder() { return VETREL2_TEST_FAILURES; }

Expected uniform(Rgba colour)
{
    // The colour is captured by value, so the returned function may outlive the argument.
    return [colour](uint32_t, uint32_t) { return colour; };
}

::testing::AssertionResult imageMatches(
    const std::string& name, const Image& actual, const Expected& expected, float tolerance)
{
    // Comes before the loops because at() and the row-by-row overload's index rely on width ×
    // height pixels being there. The product is taken in size_t so that it cannot wrap at 32 bits.
    if (actual.pixels.empty() || actual.pixels.size() != size_t { actual.width } * actual.height)
        return ::testing::AssertionFailure() << name << ": no image of " << actual.width << " × " << actual.height
                                             << " pixels (" << actual.pixels.size() << " read)";
    std::ostringstream first;
    size_t differing = 0;
    for (uint32_t y = 0; y < actual.height; ++y)
        for (uint32_t x = 0; x < actual.width; ++x) {
            const Rgba e = expected(x, y);
            // A negative alpha marks a pixel as not compared, whatever its other channels hold.
            if (e.a < 0)
                continue;
            const Rgba a = actual.at(x, y);
            bool near = true;
            for (size_t c = 0; c < 4; ++c)
                near = near && std::fabs(a[c] - e[c]) <= tolerance;
            if (near)
                continue;
            // Only the first difference is described; the later ones are just counted.
            if (differing++ == 0) {
                first << "first at (" << x << ", " << y << "): ";
                describe(first, a);
                first << ", expected ";
                describe(first, e);
            }
        }
    if (differing == 0)
        return ::testing::AssertionSuccess();
    // The PNG is written while this message is built, so passing checks leave no file.
    return ::testing::AssertionFailure() << name << ": " << differing << " pixels differ by more than " << tolerance
                                         << ", " << first.str() << "; actual image written to "
                                         << writeActual(name, actual);
}

::testing::AssertionResult imageMatches(
    const std::string& name, const Image& actual, const std::vector<Rgba>& expected, float tolerance)
{
    // Keeps the lookup below inside expected: the called overload has checked the image's own size
    // before it asks for a pixel.
    if (expected.size() != actual.pixels.size())
        return ::testing::AssertionFailure()
            << name << ": " << actual.pixels.size() << " pixels, expected " << expected.size();
    return imageMatches(
        name, actual, [&](uint32_t x, uint32_t y) { return expected[size_t { y } * actual.width + x]; }, tolerance);
}

} // namespace TestSupport
