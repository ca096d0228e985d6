// The wipe masks cut and softened by the registered clip filters and blur: clock,
// horizontal and vertical wipes at the start, half way and the end, and shape wipes.
#include "builtin/transition/TransitionMasks.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "builtin/RegistrySetting.h"
#include "builtin/WipeMaskFixture.h"
#include "foundation/SettingService.h"
#include "foundation/Singleton.h"
#include "foundation/StringHelper.h"
#include "foundation/TempDataFolders.h"
#include "media/GoldenImage.h"
#include "media/GpuMediaTest.h"
#include "media/PathData.h"
#include "media/ResourceBuffer.h"
#include "media/TransitionList.h"
#include "support/TempFolder.h"

using Resource::TransitionList;
using TestSupport::Rgba;

namespace {

class TransitionMasksGpuTest : public BuiltinTest::WipeMaskFixture {
protected:
    TestSupport::Image mask(int32_t index, uint32_t w, uint32_t h, float progress, int32_t blur) const
    {
        auto buffer = list->createWipeMask(index, w, h, progress, blur, false);
        EXPECT_TRUE(buffer);
        if (!buffer)
            return {};
        EXPECT_EQ(buffer->width, w);
        EXPECT_EQ(buffer->height, h);
        return TestSupport::readImage(buffer->getTexture());
    }
};

// The built-in wipes' places in the list.
constexpr int32_t clockWipe = 2;
constexpr int32_t horizontalWipe = 3;
constexpr int32_t verticalWipe = 4;

// An opaque black pixel where the mask reveals, transparent where it does not.
Rgba revealed(bool shown) { return shown ? Rgba { 0, 0, 0, 1 } : Rgba {}; }

TEST_F(TransitionMasksGpuTest, LineAndClockMasksAtStartHalfAndEnd)
{
    constexpr uint32_t w = 40, h = 30;
    struct Case {
        int32_t index;
        float progress;
        // Whether pixel (x, y) is revealed; pixels within a pixel of the cut are not compared.
        std::function<int(float x, float y)> shown;
    };
    const auto all = [](float, float) { return 1; };
    const auto none = [](float, float) { return 0; };
    const auto side = [](float d) { return std::abs(d) < 1 ? -1 : d < 0 ? 1 : 0; };
    const Case cases[] = {
        { horizontalWipe, 0, none },
        { horizontalWipe, 0.5f, [&](float x, float) { return side(x - w / 2.0f); } },
        { horizontalWipe, 1, all },
        { verticalWipe, 0, none },
        { verticalWipe, 0.5f, [&](float, float y) { return side(y - h / 2.0f); } },
        { verticalWipe, 1, all },
        { clockWipe, 0, none },
        // Half way round the clock from twelve: the right half.
        { clockWipe, 0.5f, [&](float x, float) { return side(w / 2.0f - x); } },
        // A quarter: the top right quarter.
        { clockWipe, 0.25f,
            [&](float x, float y) {
                const float dx = x - w / 2.0f, dy = y - h / 2.0f;
                if (std::abs(dx) < 1.5f || std::abs(dy) < 1.5f)
                    return -1;
                return dx > 0 && dy < 0 ? 1 : 0;
            } },
        { clockWipe, 1, all },
    };
    for (const Case& c : cases) {
        const std::string name = "wipe-" + std::to_string(c.index) + "-" + std::to_string(c.progress);
        EXPECT_TRUE(TestSupport::imageMatches(
            name, mask(c.index, w, h, c.progress, 0),
            [&](uint32_t x, uint32_t y) {
                const int shown = c.shown(static_cast<float>(x) + 0.5f, static_cast<float>(y) + 0.5f);
                return shown < 0 ? TestSupport::anything : revealed(shown == 1);
            },
            0.01f));
    }
}

TEST_F(TransitionMasksGpuTest, BlurSoftensTheCutOverItsWidth)
{
    constexpr uint32_t w = 64, h = 8;
    const TestSupport::Image soft = mask(horizontalWipe, w, h, 0.5f, 15);
    // A ramp 16 pixels wide across the middle, from opaque to transparent.
    EXPECT_NEAR(soft.at(23, 4).a, 1, 0.01);
    EXPECT_NEAR(soft.at(40, 4).a, 0, 0.01);
    EXPECT_NEAR(soft.at(31, 4).a + soft.at(32, 4).a, 1, 0.02);
    for (uint32_t x = 25; x < 39; ++x)
        EXPECT_LT(soft.at(x + 1, 4).a, soft.at(x, 4).a) << x;
}

TEST_F(TransitionMasksGpuTest, ShapeMasksAreSoftenedByTheRegisteredBlur)
{
    constexpr uint32_t size = 48;
    const TestSupport::Image sharp = mask(0, size, size, 0.5f, 0);
    const TestSupport::Image soft = mask(0, size, size, 0.5f, 8);
    // The centre stays revealed, the corners hidden; the circle's edge turns into a ramp.
    EXPECT_NEAR(soft.at(24, 24).a, 1, 0.01);
    EXPECT_NEAR(soft.at(0, 0).a, 0, 0.01);
    const float radius = 0.5f * std::sqrt(2.0f) * size / 2;
    const auto edge = static_cast<uint32_t>(24 + radius);
    EXPECT_GT(sharp.at(edge - 3, 24).a, 0.99f);
    EXPECT_LT(soft.at(edge - 3, 24).a, 0.95f);
    EXPECT_GT(soft.at(edge + 2, 24).a, 0.05f);

    // Every built-in kind at the start, half way and the end, softened.
    constexpr uint32_t cell = 40;
    const int32_t kinds[] = { 0, 2, 3, 4, 6 };
    const float progresses[] = { 0.0f, 0.5f, 1.0f };
    TestSupport::Image sheet(cell * 3, cell * 5, std::vector<Rgba>(size_t { cell } * 3 * cell * 5));
    for (size_t row = 0; row < 5; ++row)
        for (size_t column = 0; column < 3; ++column)
            MediaTest::placeImage(sheet, mask(kinds[row], cell, cell, progresses[column], 4),
                static_cast<uint32_t>(column) * cell, static_cast<uint32_t>(row) * cell);
    EXPECT_TRUE(MediaTest::matchesGolden("wipe-masks-soft", sheet, 0.02f));
}

TEST(TransitionMasksTest, WithoutTheHooksTheMasksAskForTheMissingEffects)
{
    // Covered for the clips by the media tests; here the hooks must leave nothing behind.
    TestSupport::TempDataFolders folders;
    {
        BuiltinTest::RegistrySetting effects;
        Effect::TransitionMasks hooks(*effects.registry);
    }
    std::vector<Resource::PathData> paths = Resource::PathData::createBuiltinPaths();
    const TransitionList list(paths);
    EXPECT_THROW(list.createWipeMask(horizontalWipe, 8, 8, 0.5f, 0, false), std::exception);
}

} // namespace
