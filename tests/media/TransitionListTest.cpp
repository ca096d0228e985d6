// Wipe masks: shapes at several progresses, image wipes keyed on luma, transition files,
// and the clipping and blur effects reached through the effect layer's hooks.
#include "media/TransitionList.h"

#include <gtest/gtest.h>

#include <QImage>
#include <filesystem>

#include "GoldenImage.h"
#include "GpuMediaTest.h"
#include "foundation/Exception.h"
#include "foundation/FileName.h"
#include "foundation/StringHelper.h"
#include "media/ResourceBuffer.h"

using Resource::PathData;
using Resource::TransitionList;

namespace {

class TransitionListGpu : public TestSupport::GpuMediaTest {
protected:
    // The hooks are static and outlive the fixture, while the one installed below captures a
    // test's locals by reference. Left in place, it would write to variables that are gone, and
    // the test that expects an exception for missing effects would depend on the order of tests.
    void TearDown() override
    {
        TransitionList::setMaskEffects({});
        TestSupport::GpuMediaTest::TearDown();
    }
    std::vector<PathData> paths = PathData::createBuiltinPaths();
};

TEST_F(TransitionListGpu, ShapeMasksGrowWithProgress)
{
    const TransitionList list(paths);
    constexpr uint32_t cell = 40;
    // Indices 2 and 3 are left out because they go through the clipping hook, which is not set
    // here.
    const int32_t shapes[] = { 0, 1, 5, 6 };
    const float progresses[] = { 0.0f, 0.5f, 1.0f };
    TestSupport::Image sheet(cell * 3, cell * 4, std::vector<TestSupport::Rgba>(size_t { cell } * 3 * cell * 4));
    for (size_t row = 0; row < 4; ++row)
        for (size_t column = 0; column < 3; ++column) {
            const auto mask = list.createWipeMask(shapes[row], cell, cell, progresses[column], 0, false);
            ASSERT_TRUE(mask);
            // One row per shape, one column per progress: shape 5 at 0.5 is row 2, column 1 and
            // lands at x = 40, y = 80.
            MediaTest::placeImage(sheet, TestSupport::readImage(mask->getTexture()),
                static_cast<uint32_t>(column) * cell, static_cast<uint32_t>(row) * cell);
        }
    EXPECT_TRUE(MediaTest::matchesGolden("wipe-shapes", sheet, 0.02f));
}

TEST_F(TransitionListGpu, CircleAtFullProgressCoversTheCorners)
{
    const TransitionList list(paths);
    const auto empty = list.createWipeMask(0, 30, 20, 0, 0, false);
    EXPECT_TRUE(TestSupport::imageMatches("wipe-empty", empty->getTexture(), TestSupport::uniform({}), 0.002f));
    // The corners of 30 × 20 lie about 18 pixels from the centre, more than half of either side,
    // so a circle sized by width or height alone would leave them empty.
    const auto full = list.createWipeMask(0, 30, 20, 1, 0, false);
    EXPECT_TRUE(
        TestSupport::imageMatches("wipe-full", full->getTexture(), TestSupport::uniform({ 1, 1, 1, 1 }), 0.02f));
}

TEST_F(TransitionListGpu, NoMaskForZeroSizeOrUnknownIndex)
{
    const TransitionList list(paths);
    // The size counts before the effect: without a hook, index 3 throws at 10 × 10, yet with a
    // zero side it must return null.
    for (int32_t index = 0; index < 7; ++index) {
        EXPECT_FALSE(list.createWipeMask(index, 0, 10, 0.5f, 0, false));
        EXPECT_FALSE(list.createWipeMask(index, 10, 0, 0.5f, 0, false));
    }
    EXPECT_FALSE(list.createWipeMask(-1, 10, 10, 0.5f, 0, false));
    EXPECT_FALSE(list.createWipeMask(100, 10, 10, 0.5f, 0, false));
}

TEST_F(TransitionListGpu, LineAndClockWipesNeedTheClippingEffects)
{
    const TransitionList list(paths);
    try {
        list.createWipeMask(3, 10, 10, 0.5f, 0, false);
        FAIL();
    } catch (const System::Exception& e) {
        EXPECT_NE(std::string(e.what()).find("default effect not found"), std::string::npos);
        EXPECT_NE(std::string(e.what()).find("斜めクリッピング"), std::string::npos);
    }
    // The hook receives an opaque black mask and the wipe's own values.
    int32_t kind = -1;
    float seenProgress = -1;
    TestSupport::Image handed;
    TransitionList::setMaskEffects({ [&](std::unique_ptr<Media::ResourceBuffer> mask,
                                         const TransitionList::Entry& entry, float progress, int32_t) {
                                        kind = entry.kind;
                                        seenProgress = progress;
                                        handed = TestSupport::readImage(mask->getTexture());
                                        return mask;
                                    },
        {} });
    // The pool gets a used texture of the very size and format of the mask, so that old pixels in
    // a reused one would show in the comparison with opaque black.
    TestSupport::leaveUsedTextureInPool(12, 8, Media::PixelFormat::rgba16Float);
    const auto mask = list.createWipeMask(2, 12, 8, 0.25f, 3, false);
    ASSERT_TRUE(mask);
    EXPECT_EQ(kind, TransitionList::clock);
    EXPECT_EQ(seenProgress, 0.25f);
    EXPECT_EQ(handed.width, 12u);
    EXPECT_TRUE(TestSupport::imageMatches("wipe-clip-start", handed, TestSupport::uniform({ 0, 0, 0, 1 }), 0.002f));
}

TEST_F(TransitionListGpu, ImageWipesAreListedByNameAndKeyedOnLuma)
{
    const std::filesystem::path folder = System::toNarrow(System::FileName::expanded(L"%Transition%"));
    std::filesystem::create_directories(folder);
    QImage gradient(16, 4, QImage::Format_RGB32);
    // x * 17 spreads the 16 columns over 0 to 255, and equal channels make the luma the grey value
    // itself.
    for (int x = 0; x < 16; ++x)
        for (int y = 0; y < 4; ++y)
            gradient.setPixel(x, y, qRgb(x * 17, x * 17, x * 17));
    ASSERT_TRUE(gradient.save(QString::fromStdString((folder / "soft.edge.png").string()), "png"));
    // Built after the image is saved, so that the folder already holds it. The built-in wipes take
    // indices 0 to 6 and the file comes next at 7; another image in the folder would break the
    // count.
    const TransitionList list(paths);
    ASSERT_EQ(list.getEntries().size(), 8u);
    // Only the last extension is dropped, so the name keeps its inner point.
    EXPECT_EQ(list.getEntries()[7].name, L"soft.edge");

    const auto start = list.createWipeMask(7, 16, 4, 0, 0, false);
    ASSERT_TRUE(start);
    EXPECT_TRUE(TestSupport::imageMatches("image-wipe-0", start->getTexture(), TestSupport::uniform({}), 0.002f));
    // A finished image wipe is opaque black, whereas the finished circle above is white; here
    // alpha alone tells how far it is.
    const auto end = list.createWipeMask(7, 16, 4, 1, 0, false);
    EXPECT_TRUE(
        TestSupport::imageMatches("image-wipe-1", end->getTexture(), TestSupport::uniform({ 0, 0, 0, 1 }), 0.002f));
    // Half way, the dark left side is revealed and the bright right side not yet.
    const TestSupport::Image half = TestSupport::readImage(list.createWipeMask(7, 16, 4, 0.5f, 0, false)->getTexture());
    // Column 1 has luma 17 / 255 = 0.07, below the progress of 0.5, and column 14 has 238 / 255 =
    // 0.93, above it.
    EXPECT_GT(half.at(1, 1).a, 0.9f);
    EXPECT_LT(half.at(14, 1).a, 0.1f);
    // An image that can no longer be read gives no mask.
    std::filesystem::remove(folder / "soft.edge.png");
    // Entry 7 is still in the list, so a listed index does not promise a mask: callers must be
    // ready for null.
    EXPECT_FALSE(list.createWipeMask(7, 16, 4, 0.5f, 0, false));
}

} // namespace
