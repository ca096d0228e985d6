// The image check every GPU test relies on: what passes, what fails, and the actual
// image a failure leaves in the test-failures folder.
#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "support/ImageCheck.h"

namespace {

using TestSupport::Image;
using TestSupport::Rgba;

// Where a failing check of the running test leaves its image.
std::filesystem::path failureFile(const std::string& name)
{
    const auto* test = ::testing::UnitTest::GetInstance()->current_test_info();
    return std::filesystem::path(TestSupport::failureFolder())
        / (std::string(test->test_suite_name()) + "." + test->name() + "-" + name + "-actual.png");
}

TEST(ImageCheck, PassesWithinToleranceAndFailsBeyondItOnNaNOrWithoutPixels)
{
    const Rgba grey { 0.5f, 0.5f, 0.5f, 1 };
    struct Case {
        const char* name;
        Image actual;
        Rgba expected;
        bool passes;
    };
    const Case cases[] = {
        { "within", Image(2, 1, { grey, { 0.51f, 0.5f, 0.49f, 1 } }), grey, true },
        { "beyond", Image(2, 1, { grey, { 0.5f, 0.5f, 0.5f, 0.9f } }), grey, false },
        { "nan", Image(2, 1, { grey, { NAN, 0.5f, 0.5f, 1 } }), grey, false },
        { "anything", Image(2, 1, { grey, { 9, 9, 9, 9 } }), TestSupport::anything, true },
        { "empty", Image(0, 0, {}), grey, false },
    };
    for (const Case& c : cases) {
        const auto result = TestSupport::imageMatches(
            c.name, c.actual, [&](uint32_t x, uint32_t) { return x == 0 ? grey : c.expected; }, 0.02f);
        EXPECT_EQ(static_cast<bool>(result), c.passes) << c.name << ": " << result.message();
        std::filesystem::remove(failureFile(c.name)); // a passing run leaves no failure images
    }
}

TEST(ImageCheck, AFailureWritesTheActualImageAndNamesIt)
{
    const std::filesystem::path file = failureFile("red_vs_blue");
    std::filesystem::remove(file);
    const auto result = TestSupport::imageMatches(
        "red vs blue", Image(1, 1, { { 1, 0, 0, 1 } }), std::vector<Rgba> { { 0, 0, 1, 1 } }, 0.01f);
    ASSERT_FALSE(result);
    EXPECT_TRUE(std::filesystem::exists(file)) << result.message();
    EXPECT_NE(std::string(result.message()).find(file.string()), std::string::npos) << result.message();
    std::filesystem::remove(file);
}

} // namespace
