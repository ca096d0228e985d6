// The group control, the filter object and the time control rendered through the real
// scene walk and object worker, each checked against pixels worked out by hand or
// against the same filter run on the frame directly.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "builtin/basic/BasicExpand.h"
#include "builtin/basic/BasicInvert.h"
#include "builtin/blur/BokashiFilter.h"
#include "builtin/common/MediaFileAccess.h"
#include "builtin/control/FilterObject.h"
#include "builtin/control/GroupControl.h"
#include "builtin/control/PartEffect.h"
#include "builtin/control/TimeControl.h"
#include "catalogue/InputSources.h"
#include "edit/EffectManager.h"
#include "edit/Object.h"
#include "edit/Scene.h"
#include "effect/context/VideoContext.h"
#include "effect/output/BasicOutput.h"
#include "media/FigureList.h"
#include "media/GpuMediaTest.h"
#include "media/PathData.h"
#include "media/ResourceBuffer.h"
#include "render/CacheService.h"
#include "render/RenderHarness.h"
#include "support/LogCapture.h"

namespace {

using RenderTest::Frame;
using RenderTest::RenderHarness;
using TestSupport::Rgba;

// The frame's centre is at 32, between pixels 31 and 32, so a centred square with an even side
// covers whole pixels.
constexpr int size = 64;

// Compares alpha as well as colour, one channel at a time; the largest single difference decides,
// not their sum.
bool near(const Rgba& a, const Rgba& b, float tolerance = RenderHarness::frameTolerance)
{
    for (size_t c = 0; c < 4; ++c)
        if (std::fabs(a[c] - b[c]) > tolerance)
            return false;
    return true;
}

std::string text(const Rgba& p)
{
    return "(" + std::to_string(p.r) + ", " + std::to_string(p.g) + ", " + std::to_string(p.b) + ", "
        + std::to_string(p.a) + ")";
}

class ControlEffectsRenderTest : public RenderTest::RenderGpuTest {
protected:
    void SetUp() override
    {
        RenderTest::RenderGpuTest::SetUp();
        // A skip in the base SetUp only returns from that function, so it has to be tested for
        // before a harness is made.
        if (!IsSkipped())
            blackHarness(size, size);
    }

    // An object whose only effect is the control.
    template <class T>
    std::shared_ptr<T> control(int layer, int start, int end, std::shared_ptr<Edit::Object>* made = {})
    {
        // The effect returned is the one the object holds, so items set on it later change the
        // scene.
        auto effect = std::make_shared<T>();
        auto object = harness_->addFilterObject(layer, start, end, { effect });
        if (made)
            *made = object;
        return effect;
    }

    // A w × h square of one colour placed at (x, y) from the frame centre.
    std::shared_ptr<Edit::Object> square(
        int layer, int start, int end, int r, int g, int b, int w, int h, double x = 0, double y = 0)
    {
        // The name is built from the colour and size, so different pictures never share a name,
        // and equal ones ask for the same name again.
        const std::string name = "square" + std::to_string(r) + "-" + std::to_string(g) + "-" + std::to_string(b) + "-"
            + std::to_string(w) + "x" + std::to_string(h);
        auto object = harness_->addImage(layer, start, end, harness_->solidImage(name, w, h, r, g, b));
        // The position belongs to the object's output, not to the image, so one picture can be
        // placed anywhere.
        RenderHarness::set(RenderHarness::outputOf(*object).x, x);
        RenderHarness::set(RenderHarness::outputOf(*object).y, y);
        return object;
    }
};

const Rgba black { 0, 0, 0, 1 };
const Rgba red { 1, 0, 0, 1 };
const Rgba green { 0, 1, 0, 1 };
const Rgba blue { 0, 0, 1, 1 };

TEST_F(ControlEffectsRenderTest, AGroupMovesAndScalesTheLayersItCovers)
{
    // Scale is in percent and rotation in degrees. Range is the number of layers below the group
    // that it covers, with 0 covering all of them.
    struct Case {
        const char* name;
        double x, y, scale, rotationZ;
        int range;
    };
    const Case cases[] = {
        { "moved", 6, -4, 100, 0, 0 },
        { "scaled about the group's origin", 0, 0, 50, 0, 0 },
        { "moved and scaled", -4, 8, 200, 0, 0 },
        { "turned a quarter", 0, 0, 100, 90, 0 },
        { "covering one layer", 6, 0, 100, 0, 1 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Clears the group and squares of the previous case, which would otherwise still be drawn.
        harness_->change([](Edit::Scene& s) { s.clearAll(); });
        auto group = control<Effect::GroupControl>(0, 0, 10);
        RenderHarness::set(group->x, c.x);
        RenderHarness::set(group->y, c.y);
        RenderHarness::set(group->scale, c.scale);
        RenderHarness::set(group->rotationZ, c.rotationZ);
        group->layerRange.value = c.range;
        // Three 4 × 4 squares on a row, 12 pixels apart.
        const int offsets[] = { -12, 0, 12 };
        const Rgba colours[] = { red, green, blue };
        square(1, 0, 10, 255, 0, 0, 4, 4, offsets[0], 0);
        square(2, 0, 10, 0, 255, 0, 4, 4, offsets[1], 0);
        square(3, 0, 10, 0, 0, 255, 4, 4, offsets[2], 0);
        const Frame frame = harness_->render(0);
        ASSERT_EQ(frame.width, static_cast<uint32_t>(size));
        const double s = c.scale / 100;
        // Degrees to radians. At 90 the row becomes a column: the red square at x -12 goes to y
        // -12, which is pixel row 20.
        const double angle = c.rotationZ * 0.017453292;
        for (int i = 0; i < 3; ++i) {
            SCOPED_TRACE(i);
            // Square i is on layer i + 1, directly below the group on layer 0. With a range of 1
            // only the red one moves, from -12 to -6, while green and blue stay at 0 and 12.
            const bool covered = c.range == 0 || i < c.range;
            // A point of the layer: turned, scaled, then moved by the group.
            const double px = covered ? (offsets[i] * std::cos(angle)) * s + c.x : offsets[i];
            const double py = covered ? (offsets[i] * std::sin(angle)) * s + c.y : 0;
            const uint32_t cx = static_cast<uint32_t>(std::floor(size / 2 + px));
            const uint32_t cy = static_cast<uint32_t>(std::floor(size / 2 + py));
            const Rgba centre = frame.at(cx, cy);
            EXPECT_TRUE(near(centre, colours[i])) << "at " << cx << "," << cy << " " << text(centre);
            // The square's edge lies 2 × scale pixels from its centre.
            const double reach = 2 * (covered ? s : 1) + 1.5;
            const uint32_t outside = static_cast<uint32_t>(std::floor(size / 2 + px + reach));
            if (c.rotationZ == 0) {
                const Rgba right = frame.at(std::min<uint32_t>(outside, size - 1), cy);
                EXPECT_TRUE(near(right, black)) << "right of square " << text(right);
            }
        }
    }
}

TEST_F(ControlEffectsRenderTest, AFilterObjectBlursEverythingBelowItAndNothingAbove)
{
    square(0, 0, 10, 255, 255, 255, 16, 16);
    square(1, 0, 10, 255, 0, 0, 8, 8, -16, -16);
    std::shared_ptr<Edit::Object> filterObject;
    // The layer number matters: 2 lies after the white and red squares on 0 and 1, which are to be
    // blurred, and before the blue one on 3, which is to stay sharp.
    control<Effect::FilterObject>(2, 0, 10, &filterObject);
    auto blur = std::make_shared<Effect::BokashiFilter>();
    harness_->addEffect(*filterObject, blur);
    RenderHarness::set(blur->range, 4);
    auto above = square(3, 0, 10, 0, 0, 255, 4, 4, 16, 16);
    const Frame filtered = harness_->render(0);

    // The same blur on the frame without the filter object and the layer above it.
    harness_->change([&](Edit::Scene&) {
        // The first effect of the filter object is the control itself. With it and the blue image
        // disabled, the render gives the picture the blur should have received.
        filterObject->effects.front()->disable = 1;
        above->effects.front()->disable = 1;
    });
    const Frame plain = harness_->render(0);
    auto image = std::make_unique<Media::ResourceBuffer>(
        *TestSupport::workingImage(plain.pixels, plain.width, plain.height), Media::ColorInfo {});
    Effect::ObjectFrames frames;
    Effect::VideoContext context;
    context.object = &frames;
    // Keeps the blurred result at the frame's size. Otherwise it could grow, and the two pixel
    // lists would no longer line up.
    context.keepSize = 1;
    auto reference = blur->filterVideo(context, std::move(image));
    ASSERT_TRUE(reference);
    const auto expected = TestSupport::readPixels(reference->getTexture());
    ASSERT_EQ(expected.size(), filtered.pixels.size());
    // Mismatches are counted, so a wrong blur gives one failure instead of thousands.
    int different = 0;
    for (uint32_t y = 0; y < filtered.height; ++y)
        for (uint32_t x = 0; x < filtered.width; ++x) {
            // The blue 4 × 4 square is centred at 32 + 16 = 48 and so covers 46 to 49 in both
            // directions. It is drawn after the blur, hence its plain colour.
            const bool above = x >= 46 && x < 50 && y >= 46 && y < 50;
            const Rgba want = above ? blue : expected[size_t { y } * filtered.width + x];
            different += !near(filtered.at(x, y), want);
        }
    EXPECT_EQ(different, 0);
    // The blur reached outside the white square.
    EXPECT_GT(filtered.at(23, 32).r, 0.05f);
    EXPECT_LT(filtered.at(24, 32).r, 0.95f);
}

TEST_F(ControlEffectsRenderTest, AFilterObjectWhoseFilterGrowsTheFrameWarnsAndLeavesTheBackground)
{
    // Must exist before the render so that it catches the warning.
    TestSupport::LogCapture logs;
    square(0, 0, 10, 255, 255, 255, 16, 16);
    std::shared_ptr<Edit::Object> filterObject;
    control<Effect::FilterObject>(1, 0, 10, &filterObject);
    auto expand = std::make_shared<Effect::BasicExpand>();
    harness_->addEffect(*filterObject, expand);
    // Ten rows added on top make the result taller than the 64-pixel frame, which the filter
    // object does not accept.
    RenderHarness::set(expand->top, 10);
    const Frame frame = harness_->render(0);
    // The white square covers this pixel, so black means the picture below was dropped, not shown
    // unfiltered.
    EXPECT_TRUE(near(frame.at(32, 32), black));
    int warnings = 0;
    for (const auto& line : logs.lines())
        warnings += line.type == "WARN" && line.text.find("different frame buffer size") != std::string::npos;
    EXPECT_EQ(warnings, 1);
}

TEST_F(ControlEffectsRenderTest, ATimeControlShowsTheFramesItsPositionPicks)
{
    // Ten one-frame objects, frame f a grey of level 20 f, so a pixel tells the frame shown.
    for (int f = 0; f < 10; ++f)
        square(1, f, f, 20 * f, 20 * f, 20 * f, size, size);
    struct Case {
        const char* name;
        double first, last; // 位置 at the control's first and last frame
        int repeat, drop;
        std::vector<int> shown; // the frame shown at frames 0 … 9
    };
    // The expected frames fit 9 × position / 100 rounded down: held at 50 gives 4.5, so frame 4.
    // Repeating twice runs through at double pace and starts over: frame 6 gives 12 - 10 = 2. A
    // drop of 3 holds the frame at multiples of 3: frames 3 to 5 show 3.
    const Case cases[] = {
        { "unchanged", 0, 100, 1, 1, { 0, 1, 2, 3, 4, 5, 6, 7, 8, 9 } },
        { "half speed", 0, 50, 1, 1, { 0, 0, 1, 1, 2, 2, 3, 3, 4, 4 } },
        { "backwards", 100, 0, 1, 1, { 9, 8, 7, 6, 5, 4, 3, 2, 1, 0 } },
        { "held at the middle", 50, 50, 1, 1, { 4, 4, 4, 4, 4, 4, 4, 4, 4, 4 } },
        { "twice over", 0, 100, 2, 1, { 0, 2, 4, 6, 8, 0, 2, 4, 6, 8 } },
        { "every third frame", 0, 100, 1, 3, { 0, 0, 0, 3, 3, 3, 6, 6, 6, 9 } },
    };
    std::shared_ptr<Edit::Object> object;
    auto time = control<Effect::TimeControl>(0, 0, 9, &object);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // One control serves all cases, and each case sets all four values, so nothing carries
        // over from the one before.
        harness_->change([&](Edit::Scene&) {
            time->position.setValue(c.first, 0);
            time->position.setValue(c.last, 1);
            time->repeat.value = c.repeat;
            time->drop.value = c.drop;
        });
        for (int f = 0; f < 10; ++f) {
            const Frame frame = harness_->render(f);
            // Turns the grey back into a frame number: 180 / 20 = 9. The tolerance of 0.1 is 2
            // grey levels out of a step of 20, so neighbouring frames cannot be confused.
            const float level = frame.at(size / 2, size / 2).r * 255.0f / 20.0f;
            EXPECT_NEAR(level, c.shown[static_cast<size_t>(f)], 0.1) << "at frame " << f;
        }
    }
}

// The frame flipped left to right by the filter after a partial filter, inside a square
// mask, outside it, or over the whole frame, against the frame rendered without it.
TEST_F(ControlEffectsRenderTest, APartialFilterFiltersTheFrameOnlyWhereItsMaskIs)
{
    const auto paths = Resource::PathData::createBuiltinPaths();
    const Resource::FigureList figures(paths);
    Effect::InputSources::setFigures({ &Effect::InputSources::figureNames(), &figures });
    Effect::MediaFileAccess::install(harness_->caches());
    // The square is looked up by name, as its place in the list is not fixed here; -1 is left when
    // the name is not found.
    int32_t squareFigure = -1;
    for (size_t i = 0; i < figures.getEntries().size(); ++i)
        if (figures.getEntries()[i].name == L"四角形")
            squareFigure = static_cast<int32_t>(i);
    ASSERT_GE(squareFigure, 0);

    // Left of the centre a red square, right of it a smaller green one higher up.
    square(0, 0, 10, 255, 0, 0, 16, 16, -12, 0);
    square(1, 0, 10, 0, 255, 0, 8, 8, 14, -6);
    auto part = std::make_shared<Effect::PartEffect>();
    std::shared_ptr<Edit::Object> object = harness_->addFilterObject(2, 0, 10, {});
    auto flip = std::make_shared<Effect::BasicInvert>();
    harness_->change([&](Edit::Scene&) {
        // The partial filter has to come first, as it acts on the filter after it. The list is
        // filled directly, so both effects' item values are then sized to the object's sections.
        object->effects = { part, flip };
        Edit::EffectManager::resizeItemValues(*part, object->sectionCount());
        Edit::EffectManager::resizeItemValues(*flip, object->sectionCount());
        flip->flipHorizontal.value = true;
        // With the partial filter disabled the frame comes out unflipped although the flip is
        // still enabled. This is the reference from which both the flipped and the unflipped
        // pixels are taken.
        part->disable = 1;
    });
    const Frame plain = harness_->render(0);

    // Where the frame is expected to be flipped, measured against the mask square.
    enum class Region { none, inside, outside, all };
    struct Case {
        const char* name;
        bool mask, inverted;
        double size, x, y;
        Region flipped;
    };
    const Case cases[] = {
        { "no mask: the whole frame", false, false, 32, 0, 0, Region::all },
        { "no mask, inverted: nothing", false, true, 32, 0, 0, Region::none },
        { "inside the square", true, false, 32, 0, 0, Region::inside },
        { "outside the square", true, true, 32, 0, 0, Region::outside },
        { "inside the square moved", true, false, 24, 10, -6, Region::inside },
        { "an empty mask: nothing", true, false, 0, 0, 0, Region::none },
        { "an empty mask inverted: the whole frame", true, true, 0, 0, 0, Region::all },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        harness_->change([&](Edit::Scene&) {
            part->disable = 0;
            // An index of -1 means no mask, which filters the whole frame; inverting that filters
            // nothing.
            part->source.figureIndex = c.mask ? squareFigure : -1;
            part->invert.value = c.inverted;
            RenderHarness::set(part->size, c.size);
            RenderHarness::set(part->x, c.x);
            RenderHarness::set(part->y, c.y);
        });
        const Frame frame = harness_->render(0);
        // Mask edges in pixels. Size 24 moved by (10, -6) gives left 32 + 10 - 12 = 30 and top 32
        // - 6 - 12 = 14.
        const double left = size / 2.0 + c.x - c.size / 2, top = size / 2.0 + c.y - c.size / 2;
        int wrong = 0, compared = 0;
        for (uint32_t y = 0; y < uint32_t(size); ++y)
            for (uint32_t x = 0; x < uint32_t(size); ++x) {
                // A pixel beside the square's edge is partly covered: not compared.
                const double dx = std::min(x + 0.5 - left, left + c.size - x - 0.5);
                const double dy = std::min(y + 0.5 - top, top + c.size - y - 0.5);
                const double inside = std::min(dx, dy);
                // Leaves out one pixel on either side of the edge. Cases that flip everything or
                // nothing have no edge, so they compare the whole frame.
                if (std::abs(inside) < 1.5 && (c.flipped == Region::inside || c.flipped == Region::outside))
                    continue;
                const bool flipped = c.flipped == Region::all || (c.flipped == Region::inside && inside > 0)
                    || (c.flipped == Region::outside && inside < 0);
                // Column x shows what the reference has at 63 - x; column 12, for instance, takes
                // column 51.
                const Rgba want = flipped ? plain.at(uint32_t(size) - 1 - x, y) : plain.at(x, y);
                ++compared;
                if (!near(frame.at(x, y), want)) {
                    ++wrong;
                    // Prints the first four wrong pixels of a case; the total is reported below.
                    if (wrong < 5)
                        ADD_FAILURE() << "at " << x << "," << y << " " << text(frame.at(x, y)) << " against "
                                      << text(want);
                }
            }
        EXPECT_EQ(wrong, 0);
        // At least half the frame must have been compared, so that skipping edge pixels cannot
        // make a case pass with little checked.
        EXPECT_GT(compared, size * size / 2);
    }
    Effect::MediaFileAccess::remove();
    // The figures were handed over by address and are local to this test, so they are taken back
    // before it ends.
    Effect::InputSources::setFigures({});
}

} // namespace
