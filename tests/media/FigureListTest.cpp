// Built-in and SVG figures rendered into GPU images (skipped without a GPU device).
#include "media/FigureList.h"

#include <gtest/gtest.h>

#include <fstream>

#include "GoldenImage.h"
#include "GpuMediaTest.h"
#include "foundation/FileName.h"
#include "foundation/StringHelper.h"
#include "media/ResourceBuffer.h"

using Resource::FigureList;
using Resource::PathData;
using TestSupport::Rgba;

namespace {

// Renders the built-in figures through FigureList and checks the results at three levels: the
// list's order, the cases that give no buffer, and the pixels read back from the textures. The
// figures are addressed by their index in the list, so the order checked first is what the later
// tests rely on. The line width decides between a filled figure and an outline, and the golden
// sheet shows both for each figure after the background.
constexpr float red[4] = { 1, 0, 0, 1 };

class FigureListGpu : public TestSupport::GpuMediaTest {
protected:
    std::vector<PathData> paths = PathData::createBuiltinPaths();
};

TEST_F(FigureListGpu, ListsTheBuiltinFiguresInOrder)
{
    const FigureList list(paths);
    const std::vector<std::wstring> names
        = { L"背景", L"円", L"四角形", L"三角形", L"五角形", L"六角形", L"星型", L"ハート" };
    // A fatal check, because the loop below indexes the entries by the length of names. More
    // entries than these eight are accepted.
    ASSERT_GE(list.getEntries().size(), names.size());
    for (size_t i = 0; i < names.size(); ++i)
        EXPECT_EQ(list.getEntries()[i].name, names[i]);
    EXPECT_EQ(list.getEntries()[0].kind, FigureList::background);
    EXPECT_EQ(list.getEntries()[1].kind, FigureList::circle);
}

TEST_F(FigureListGpu, NoBufferForABadIndexOrZeroSize)
{
    const FigureList list(paths);
    EXPECT_FALSE(list.createFigureImage(-1, 10, 10, 10, 10, red, 1, false, {}));
    // The size of the list is the first index past its end, so this call and the one with -1 test
    // both borders of the valid range.
    EXPECT_FALSE(
        list.createFigureImage(static_cast<int32_t>(list.getEntries().size()), 10, 10, 10, 10, red, 1, false, {}));
    // The figure's width alone is zero here, and one empty side must be enough to get no buffer.
    EXPECT_FALSE(list.createFigureImage(2, 10, 10, 0, 10, red, 1, false, {}));
    // The background takes the scene's size, not the given one.
    EXPECT_FALSE(list.createFigureImage(0, 0, 0, 10, 10, red, 1, false, {}));
    // The scene size 32 × 18 and the figure size 10 × 10 differ on purpose, so the size checks
    // tell which pair was used.
    const auto background = list.createFigureImage(0, 32, 18, 10, 10, red, 1, false, {});
    ASSERT_TRUE(background);
    EXPECT_EQ(background->width, 32u);
    EXPECT_EQ(background->height, 18u);
}

TEST_F(FigureListGpu, SquareIsFullWhenTheLineClosesItAndAFrameOtherwise)
{
    const FigureList list(paths);
    // Lines of 40 from the top and the bottom meet in a height of 80, which leaves no opening.
    const auto full = list.createFigureImage(2, 0, 0, 100, 80, red, 40, false, {});
    EXPECT_TRUE(
        TestSupport::imageMatches("square-full", full->getTexture(), TestSupport::uniform({ 1, 0, 0, 1 }), 0.002f));
    const auto frame = list.createFigureImage(2, 0, 0, 100, 80, red, 10, false, {});
    EXPECT_TRUE(TestSupport::imageMatches(
        "square-frame", frame->getTexture(),
        [](uint32_t x, uint32_t y) {
            // A line of 10 inside 100 × 80 leaves an opening over x 10 to 89 and y 10 to 69.
            const bool inFrame = x < 10 || x >= 90 || y < 10 || y >= 70;
            return inFrame ? Rgba { 1, 0, 0, 1 } : Rgba {};
        },
        0.002f));
}

TEST_F(FigureListGpu, ThickTriangleIsFilled)
{
    const FigureList list(paths);
    const auto triangle = list.createFigureImage(3, 0, 0, 100, 100, red, 40, false, {});
    const TestSupport::Image image = TestSupport::readImage(triangle->getTexture());
    // Two points inside the triangle must be opaque and one near the image's corner must be empty,
    // so a fill that covered the whole rectangle would fail too.
    EXPECT_NEAR(image.at(50, 60).a, 1.0f, 0.002f);
    EXPECT_NEAR(image.at(50, 50).a, 1.0f, 0.002f);
    EXPECT_NEAR(image.at(2, 2).a, 0.0f, 0.002f);
}

TEST_F(FigureListGpu, MaskIsAlwaysFilledInTheMaskFormat)
{
    const FigureList list(paths);
    // An odd side puts pixel 20 exactly in the middle. The corner pixel is about 28 pixels away
    // from it, outside a circle with a radius of 20.5.
    const auto mask = list.createFigureMask(1, 0, 0, 41, 41);
    ASSERT_TRUE(mask);
    EXPECT_EQ(mask->format, Media::PixelFormat::a8Unorm);
    const TestSupport::Image image = TestSupport::readImage(mask->getTexture());
    EXPECT_NEAR(image.at(20, 20).a, 1.0f, 0.002f);
    EXPECT_NEAR(image.at(0, 0).a, 0.0f, 0.002f);
}

// Every built-in figure but the background, filled (top row) and outlined with a
// 4-pixel line (bottom row, round joins for the heart).
TEST_F(FigureListGpu, BuiltinFiguresMatchTheirGolden)
{
    const FigureList list(paths);
    constexpr uint32_t cell = 48;
    // The sheet is 336 × 96 pixels, seven columns by two rows of cells, and starts out
    // transparent.
    TestSupport::Image sheet(cell * 7, cell * 2, std::vector<Rgba>(size_t { cell } * 7 * cell * 2));
    const float colour[4] = { 0.2f, 0.6f, 1.0f, 1.0f };
    for (int32_t index = 1; index < 8; ++index) {
        // A line of 1000 is far wider than the 48-pixel cell, so it closes each figure and gives
        // the filled version.
        const auto filled = list.createFigureImage(index, 0, 0, cell, cell, colour, 1000, false, {});
        const auto outlined = list.createFigureImage(index, 0, 0, cell, cell, colour, 4, index == 7, {});
        // Index 0, the background, is left out, so index 1 goes to x 0 and index 7 to x 288.
        const auto x = static_cast<uint32_t>(index - 1) * cell;
        MediaTest::placeImage(sheet, TestSupport::readImage(filled->getTexture()), x, 0);
        MediaTest::placeImage(sheet, TestSupport::readImage(outlined->getTexture()), x, cell);
    }
    EXPECT_TRUE(MediaTest::matchesGolden("figures", sheet, 0.02f));
}

} // namespace
