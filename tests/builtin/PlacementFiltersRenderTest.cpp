// The object divide and the image loop draw their pieces through the real scene walk:
// the pieces carry their own part numbers and together cover the place of the whole.
#include <gtest/gtest.h>

#include <QImage>

#include <memory>
#include <string>
#include <vector>

#include "builtin/RecordingFilter.h"
#include "builtin/deformation/ImageLoop.h"
#include "builtin/deformation/ObjectDivide.h"
#include "builtin/transition/ClipFilter.h"
#include "edit/EffectManager.h"
#include "edit/Object.h"
#include "edit/Scene.h"
#include "effect/context/VideoContext.h"
#include "render/RenderHarness.h"
#include "support/TempFolder.h"

namespace {

using RenderTest::RenderHarness;

using BuiltinTest::RecordingFilter;

// Renders a small picture object once as a reference, changes its chain of effects and renders
// again, then compares the two frames pixel by pixel. The reference has to be rendered before the
// divide or clip filter is added, or before the loop hands its tiles on separately, so the order
// of render and addEffect calls matters. A recorder placed behind the dividing or looping effect
// notes number, count and size of the pieces that reach it. The frame comparison shows that the
// pieces land in place, and the recorder shows that they really were separate pieces.
class PlacementFiltersRenderTest : public RenderTest::RenderGpuTest {
protected:
    // The dividing effect on the object, and after it a recorder of the pieces it hands on.
    static std::pair<std::shared_ptr<Effect::ObjectDivide>, std::shared_ptr<RecordingFilter>> divided(
        RenderHarness& h, Edit::Object& object)
    {
        // The caller gets the same instances that the object's chain uses, so numbers set on them
        // after this call count at the next render.
        auto divide = std::make_shared<Effect::ObjectDivide>();
        auto recorder = std::make_shared<RecordingFilter>();
        // The order matters: the recorder has to come after the divide, or it would see the whole
        // image instead of the pieces.
        h.addEffect(object, divide);
        h.addEffect(object, recorder);
        return { divide, recorder };
    }

    // A 30 × 20 picture whose pixels all differ, opaque, saved as a PNG.
    std::wstring patternFile()
    {
        QImage picture(30, 20, QImage::Format_RGBA8888);
        // Red follows the column alone and green the row alone, so no two pixels are equal and a
        // piece drawn in the wrong place shows up. The largest values, 29 * 8 = 232 and 19 * 12 =
        // 228, stay within 255.
        for (int y = 0; y < 20; ++y)
            for (int x = 0; x < 30; ++x)
                picture.setPixelColor(x, y, QColor(x * 8, y * 12, (x * 5 + y * 7) % 256));
        const std::string path = folder.path() + "/pattern.png";
        picture.save(QString::fromStdString(path));
        return std::wstring(path.begin(), path.end());
    }

    // An image object of the pattern with the filters appended after its output.
    std::shared_ptr<Edit::Object> addPattern(RenderHarness& h, std::vector<std::shared_ptr<Effect::EffectBase>> filters)
    {
        auto object = h.addImage(0, 0, 10, patternFile());
        for (auto& filter : filters)
            h.addEffect(*object, filter);
        return object;
    }

    // A member rather than a local of patternFile, because the object is given just the path and
    // the renders come after that call.
    TestSupport::TempFolder folder { "vetrel2-placement" };
};

TEST_F(PlacementFiltersRenderTest, DividedPiecesTileTheImageInPlace)
{
    auto& h = harness(64, 48);
    auto object = addPattern(h, {});
    const RenderTest::Frame whole = h.render(0);

    const auto [divide, recorder] = divided(h, *object);
    RenderHarness::set(divide->across, 4);
    RenderHarness::set(divide->down, 3);
    const RenderTest::Frame pieces = h.render(0);
    EXPECT_TRUE(TestSupport::imageMatches("divided", pieces, whole.pixels, RenderHarness::frameTolerance));
    ASSERT_EQ(recorder->seen.size(), 12u);
    // The cuts are k * 30 / 4 and k * 20 / 3 rounded down: 7.5 becomes 7 and 22.5 becomes 22, so
    // the widths differ by one but still add up to 30.
    const uint32_t widths[4] = { 7, 8, 7, 8 }; // 30 columns cut at 7, 15, 22
    const uint32_t heights[3] = { 6, 7, 7 }; // 20 rows cut at 6, 13
    // Pieces are numbered row by row: piece 5 is column 1 of row 1, 8 × 7 pixels.
    for (size_t k = 0; k < 12; ++k) {
        EXPECT_EQ(recorder->seen[k].index, static_cast<int>(k));
        EXPECT_EQ(recorder->seen[k].count, 12);
        EXPECT_EQ(recorder->seen[k].width, widths[k % 4]) << k;
        EXPECT_EQ(recorder->seen[k].height, heights[k / 4]) << k;
    }
}

TEST_F(PlacementFiltersRenderTest, DivideCountsBelowOneCutNothingAcross)
{
    auto& h = harness(32, 32);
    auto object = addPattern(h, {});
    const RenderTest::Frame whole = h.render(0);
    const auto [divide, recorder] = divided(h, *object);
    // With two rows the expected number of pieces is 2, which tells a column count taken as one
    // apart from an object that was not divided at all.
    RenderHarness::set(divide->down, 2);
    for (const double count : { 0.0, -3.0, 0.4 }) {
        SCOPED_TRACE(count);
        // One recorder serves all three renders, so it is emptied to make the count below belong
        // to this render alone.
        recorder->seen.clear();
        RenderHarness::set(divide->across, count);
        const RenderTest::Frame frame = h.render(0);
        EXPECT_EQ(recorder->seen.size(), 2u);
        EXPECT_TRUE(TestSupport::imageMatches("divide-below-one", frame, whole.pixels, RenderHarness::frameTolerance));
    }
}

TEST_F(PlacementFiltersRenderTest, LoopedTilesAsObjectsMatchTheLoopedImage)
{
    auto& h = harness(100, 64);
    auto loop = std::make_shared<Effect::ImageLoop>();
    auto object = addPattern(h, { loop });
    RenderHarness::set(loop->across, 3);
    RenderHarness::set(loop->down, 2);
    RenderHarness::set(loop->offsetX, 5);
    const RenderTest::Frame joined = h.render(0);
    // The pattern repeats every 30 columns of the 90 × 40 image.
    const uint32_t left = (100 - 90) / 2, top = (64 - 40) / 2;
    EXPECT_TRUE(TestSupport::imageMatches(
        "loop-repeats", joined,
        [&](uint32_t x, uint32_t y) {
            // The frame is compared with itself 30 columns further on. The image covers columns 5
            // to 94, so the last column checked, 64, looks at 94; the third tile has no right
            // neighbour to compare with.
            if (x < left || x >= left + 60 || y < top || y >= top + 40)
                return TestSupport::anything;
            return joined.at(x + 30, y);
        },
        RenderHarness::frameTolerance));

    // The joined frame is already taken, so it can serve as the reference for the same 3 × 2 tiles
    // drawn as six objects.
    loop->separate.value = 1;
    auto recorder = std::make_shared<RecordingFilter>();
    h.addEffect(*object, recorder);
    const RenderTest::Frame separate = h.render(0);
    EXPECT_TRUE(TestSupport::imageMatches("loop-separate", separate, joined.pixels, RenderHarness::frameTolerance));
    ASSERT_EQ(recorder->seen.size(), 6u);
    EXPECT_EQ(recorder->seen[5].index, 5);
    EXPECT_EQ(recorder->seen[5].count, 6);
}

TEST_F(PlacementFiltersRenderTest, ClippedObjectKeepsItsPixelsOnScreen)
{
    auto& h = harness(64, 48);
    auto object = addPattern(h, {});
    const RenderTest::Frame whole = h.render(0);
    auto clip = std::make_shared<Effect::ClipFilter>();
    h.addEffect(*object, clip);
    RenderHarness::set(clip->left, 6);
    RenderHarness::set(clip->top, 3);
    RenderHarness::set(clip->bottom, 5);
    const RenderTest::Frame clipped = h.render(0);
    const uint32_t left = (64 - 30) / 2, top = (48 - 20) / 2;
    EXPECT_TRUE(TestSupport::imageMatches(
        "clip-in-place", clipped,
        [&](uint32_t x, uint32_t y) {
            // The picture starts at (17, 14), so columns 23 to 46 and rows 17 to 28 stay. Centring
            // the smaller 24 × 12 image again would shift it 3 columns left and 1 row down, and
            // the comparison would fail.
            const bool kept = x >= left + 6 && x < left + 30 && y >= top + 3 && y < top + 15;
            return kept ? whole.at(x, y) : TestSupport::Rgba { 0, 0, 0, 0 };
        },
        RenderHarness::frameTolerance));
}

} // namespace
