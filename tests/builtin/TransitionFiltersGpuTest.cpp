// The fade and the wipe: their progress at the ends and the middle of the windows, the
// fade's opacity and the wipe's pixels against masks worked out on the CPU.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "builtin/InstalledCaches.h"
#include "builtin/InstalledFigures.h"
#include "builtin/WipeMaskFixture.h"
#include "builtin/common/BuiltinEffects.h"
#include "builtin/common/MediaFileAccess.h"
#include "builtin/deformation/TempDraw.h"
#include "builtin/transition/AngleClipFilter.h"
#include "builtin/transition/FadeFilter.h"
#include "builtin/transition/LineClipFilter.h"
#include "builtin/transition/MaskFilter.h"
#include "builtin/transition/TransitionMasks.h"
#include "builtin/transition/WipeFilter.h"
#include "catalogue/EffectService.h"
#include "catalogue/InputSources.h"
#include "effect/context/VideoContext.h"
#include "effect/output/BasicOutput.h"
#include "foundation/SettingService.h"
#include "foundation/Singleton.h"
#include "foundation/StringHelper.h"
#include "foundation/TempDataFolders.h"
#include "media/FigureList.h"
#include "media/GoldenImage.h"
#include "media/GpuMediaTest.h"
#include "media/PathData.h"
#include "media/RenderBuffer.h"
#include "media/ResourceBuffer.h"
#include "media/TransitionList.h"
#include "render/CacheService.h"
#include "support/GpuPixels.h"
#include "support/TempFolder.h"

using TestSupport::Pixel;

namespace {

// An object from frame 100 to 189 of a 30 frames per second scene.
Effect::VideoContext objectAt(const Effect::ObjectFrames& object, double frame)
{
    Effect::VideoContext section;
    section.object = &object;
    section.sceneRate = 30;
    section.sceneScale = 1;
    section.time = frame;
    section.frame = static_cast<int>(frame);
    return section;
}

TEST(FadeFilterTest, ProgressRisesAndFallsOverTheWindows)
{
    const Effect::ObjectFrames object { 100, 189, {} };
    using Window = Effect::FadeFilter::Progress::Window;
    struct Case {
        double frame;
        float in, out;
        float k;
        Window window;
    };
    const Case cases[] = {
        { 100, 0.5f, 0.5f, 0, Window::in }, // the first frame: nothing yet
        { 107.5, 0.5f, 0.5f, 0.5f, Window::in }, // half way into the fade-in
        { 115, 0.5f, 0.5f, 1, Window::none }, // the 15th frame after the start: whole
        { 114, 0.5f, 0.5f, 14 / 15.0f, Window::in },
        { 150, 0.5f, 0.5f, 1, Window::none },
        { 174, 0.5f, 0.5f, 1, Window::none }, // 15 frames before the last: the fade-out starts
        { 181.5, 0.5f, 0.5f, 0.5f, Window::out },
        { 189, 0.5f, 0.5f, 0, Window::out }, // the last frame: gone
        { 100, 0, 0.5f, 1, Window::none }, // no fade-in
        { 189, 0.5f, 0, 1, Window::none }, // no fade-out
        // A short object where both windows overlap: the smaller factor holds.
        // (in 1 s of 2 gives 0.5, out 59 frames of 60 gives 0.983; the fade-out came last.)
        { 130, 2, 2, 0.5f, Window::out },
        { 160, 3, 1, 2 / 3.0f, Window::out },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.frame);
        auto section = objectAt(object, c.frame);
        const auto p = Effect::FadeFilter::progress(section, c.frame, c.in, c.out);
        EXPECT_NEAR(p.k, c.k, 1e-5f);
        EXPECT_EQ(p.window, c.window);
    }
}

TEST(FadeFilterTest, MultipliesTheOpacityAndDrawsNothing)
{
    const Effect::ObjectFrames object { 100, 189, {} };
    Effect::FadeFilter fade;
    auto section = objectAt(object, 107.5);
    section.drawRecord.alpha = 0.8f;
    EXPECT_EQ(fade.filterVideo(section, nullptr), nullptr);
    EXPECT_NEAR(section.drawRecord.alpha, 0.4f, 1e-6f);
}

class WipeFilterGpuTest : public BuiltinTest::WipeMaskFixture {
protected:
    void SetUp() override
    {
        BuiltinTest::WipeMaskFixture::SetUp();
        if (!IsSkipped())
            Effect::WipeFilter::setTransitionList(list.get());
    }
    void TearDown() override
    {
        Effect::WipeFilter::setTransitionList(nullptr);
        BuiltinTest::WipeMaskFixture::TearDown();
    }
};

constexpr int32_t horizontalWipe = 3;
constexpr int32_t verticalWipe = 4;

double smooth(double t)
{
    t = std::clamp(t, 0.0, 1.0);
    return t * t * (3 - 2 * t);
}

TEST_F(WipeFilterGpuTest, LineWipesCutAtTheProgressWithAndWithoutSoftness)
{
    constexpr uint32_t w = 48, h = 24;
    const Effect::ObjectFrames object { 100, 189, {} };
    const std::vector<Pixel> source(size_t { w } * h, Pixel { 0.6f, 0.3f, 0.2f, 1 });
    struct Case {
        const char* name;
        double frame;
        int blur;
        bool invertIn, invertOut;
        double revealed; // the share of the width revealed from the left (of the height from the top)
        bool inverted;
        int32_t kind = horizontalWipe;
    };
    const Case cases[] = {
        { "wipe-in-quarter-sharp", 103.75, 0, false, false, 0.25, false },
        { "wipe-in-half-soft", 107.5, 6, false, false, 0.5, false },
        { "wipe-in-inverted", 107.5 + 3.75, 0, true, false, 0.25, true }, // k 0.75, mask at 0.25
        { "wipe-out-half", 181.5, 0, false, false, 0.5, false },
        { "wipe-out-inverted-soft", 185.25, 4, false, true, 0.75, true }, // k 0.25, mask at 0.75
        { "wipe-out-not-inverted-by-in", 185.25, 0, true, false, 0.25, false },
        { "vertical-in-quarter-soft", 103.75, 3, false, false, 0.25, false, verticalWipe },
        { "vertical-out-inverted", 185.25, 0, false, true, 0.75, true, verticalWipe },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Effect::WipeFilter wipe;
        wipe.kind.value = c.kind;
        wipe.blur.setValue(c.blur, 0);
        wipe.invertIn.value = c.invertIn;
        wipe.invertOut.value = c.invertOut;
        auto section = objectAt(object, c.frame);
        auto result = wipe.filterVideo(section, TestSupport::workingBuffer(source, w, h));
        ASSERT_TRUE(result);
        // The line of the horizontal wipe: revealed left of x = progress × width (the
        // vertical one: above y = progress × height), with a soft edge blur + 1 pixels wide
        // centred on it.
        const bool vertical = c.kind == verticalWipe;
        const double length = c.blur + 1, edge = c.revealed * (vertical ? h : w);
        std::vector<Pixel> expected;
        for (uint32_t y = 0; y < h; ++y)
            for (uint32_t x = 0; x < w; ++x) {
                double m = smooth((edge - ((vertical ? y : x) + 0.5) + length / 2) / length);
                if (c.inverted)
                    m = 1 - m;
                const auto k = static_cast<float>(m);
                expected.push_back({ 0.6f * k, 0.3f * k, 0.2f * k, k });
            }
        EXPECT_TRUE(TestSupport::imageMatches(c.name, TestSupport::readBuffer(*result), expected, 4e-3f));
    }
}

TEST_F(WipeFilterGpuTest, OutsideTheWindowsTheVeryImagePasses)
{
    const Effect::ObjectFrames object { 100, 189, {} };
    Effect::WipeFilter wipe;
    auto section = objectAt(object, 150);
    auto image = std::make_unique<Media::ResourceBuffer>(4, 4);
    const Media::ResourceBuffer* given = image.get();
    EXPECT_EQ(wipe.filterVideo(section, std::move(image)).get(), given);
    // A pattern index outside the list gives no mask: the image passes too.
    wipe.kind.value = 1000;
    auto inside = objectAt(object, 105);
    image = std::make_unique<Media::ResourceBuffer>(4, 4);
    given = image.get();
    EXPECT_EQ(wipe.filterVideo(inside, std::move(image)).get(), given);
}

// The off-screen draw places the object by its output into a frame-sized image once; the
// output then draws that image unmoved, keeping only its opacity.
TEST_F(WipeFilterGpuTest, OffscreenDrawPlacesTheObjectOnceInAFrameSizedImage)
{
    Effect::VideoOutput output;
    output.x.setValue(10, 0);
    Media::RenderBuffer target;
    target.createTexture2D(64, 48);
    const Effect::ObjectFrames object { 0, 59, {} };
    auto section = objectAt(object, 5);
    section.outputEffect = &output;
    section.target = &target;
    section.drawRecord.alpha = 0.5f;
    const std::vector<Pixel> white(256, Pixel { 1, 1, 1, 1 });
    Effect::TempDraw draw;
    auto placed = draw.filterVideo(section, TestSupport::workingBuffer(white, 16, 16));
    ASSERT_TRUE(placed);
    ASSERT_EQ(placed->width, 64u);
    ASSERT_EQ(placed->height, 48u);
    const auto pixels = TestSupport::readPixels(placed->getTexture());
    const auto alphaAt = [&](uint32_t x, uint32_t y) { return pixels[y * 64 + x].a; };
    // The 16-pixel square centred 10 pixels right of the frame's centre: x 34 … 49, y 16 … 31.
    EXPECT_NEAR(alphaAt(42, 24), 1, 1e-3f);
    EXPECT_NEAR(alphaAt(35, 17), 1, 1e-3f);
    EXPECT_NEAR(alphaAt(30, 24), 0, 1e-3f);
    EXPECT_NEAR(alphaAt(5, 5), 0, 1e-3f);
    EXPECT_NEAR(alphaAt(52, 24), 0, 1e-3f);
    EXPECT_TRUE(section.transformApplied);
    EXPECT_TRUE(section.keepSize);
    EXPECT_EQ(section.drawRecord.x, 0);
    EXPECT_EQ(section.drawRecord.alpha, 0.5f);
    const Effect::DrawRecord view = output.getOutputView(section);
    EXPECT_EQ(view.x, 0) << "the output's own X was applied off screen";
    EXPECT_EQ(view.alpha, 0.5f);
    // A second off-screen draw in the chain passes the image unchanged.
    const Media::ResourceBuffer* first = placed.get();
    EXPECT_EQ(Effect::TempDraw().filterVideo(section, std::move(placed)).get(), first);
}

// Nothing to read: the sheet's masks are figures.
class NoFiles : public Cache::InputAccess {
public:
    std::shared_ptr<File> getInputFile(const std::wstring&, int) override { return nullptr; }
    void clearFileCache() override { }
};

// Every filter of the family on one picture, laid over a checkerboard so that what they
// remove shows: the rows are the clips, the masks, and the fade and wipes half way.
TEST_F(WipeFilterGpuTest, ContactSheetOfEveryFilter)
{
    constexpr uint32_t cw = 96, ch = 64;
    std::vector<Pixel> picture;
    for (uint32_t y = 0; y < ch; ++y)
        for (uint32_t x = 0; x < cw; ++x)
            picture.push_back({ 0.2f + 0.8f * x / cw, 0.3f + 0.6f * y / ch, 0.9f - 0.7f * x / cw, 1 });
    const auto image = [&] { return TestSupport::workingBuffer(picture, cw, ch); };
    const BuiltinTest::InstalledCaches caches(std::make_shared<NoFiles>());
    const BuiltinTest::InstalledFigures figures;

    const Effect::ObjectFrames object { 100, 189, {} };
    auto section = objectAt(object, 107.5); // half way into the fade-in
    section.sceneWidth = cw;
    section.sceneHeight = ch;
    std::vector<TestSupport::Image> cells;
    const auto add = [&](std::unique_ptr<Media::ResourceBuffer> result, float alpha = 1) {
        ASSERT_TRUE(result);
        auto pixels = TestSupport::readPixels(result->getTexture());
        for (auto& p : pixels)
            p = { p.r * alpha, p.g * alpha, p.b * alpha, p.a * alpha };
        cells.emplace_back(cw, ch, std::move(pixels));
    };
    add(image());
    {
        Effect::LineClipFilter line;
        line.angle.setValue(30, 0);
        line.blur.setValue(8, 0);
        add(line.filterVideo(section, image()));
        line.width.setValue(30, 0);
        add(line.filterVideo(section, image()));
        line.width.setValue(-30, 0);
        add(line.filterVideo(section, image()));
    }
    {
        Effect::AngleClipFilter sector;
        sector.blur.setValue(4, 0);
        add(sector.filterVideo(section, image()));
        sector.rangeAngle.setValue(250, 0);
        sector.centreX.setValue(-15, 0);
        add(sector.filterVideo(section, image()));
        sector.rangeAngle.setValue(90, 0);
        sector.centreX.setValue(0, 0);
        sector.centred.value = true;
        add(sector.filterVideo(section, image()));
    }
    {
        Effect::MaskFilter mask;
        mask.size.setValue(60, 0);
        add(mask.filterVideo(section, image()));
        mask.blur.setValue(6, 0);
        add(mask.filterVideo(section, image()));
        mask.invert.value = true;
        add(mask.filterVideo(section, image()));
        mask.invert.value = false;
        mask.blur.setValue(0, 0);
        mask.source.fromString("星型");
        mask.rotation.setValue(20, 0);
        mask.aspect.setValue(-30, 0);
        add(mask.filterVideo(section, image()));
        mask.fitImage.value = true;
        add(mask.filterVideo(section, image()));
    }
    {
        Effect::FadeFilter fade;
        section.drawRecord.alpha = 1;
        auto faded = fade.filterVideo(section, image());
        add(std::move(faded), section.drawRecord.alpha);
        Effect::WipeFilter wipe;
        wipe.blur.setValue(4, 0);
        for (int32_t kind = 0; kind < 7; ++kind) {
            wipe.kind.value = kind;
            add(wipe.filterVideo(section, image()));
        }
        wipe.invertIn.value = true;
        add(wipe.filterVideo(section, image()));
    }

    constexpr uint32_t columns = 4, gap = 4;
    const auto rows = static_cast<uint32_t>((cells.size() + columns - 1) / columns);
    const uint32_t sw = columns * (cw + gap) + gap, sh = rows * (ch + gap) + gap;
    std::vector<Pixel> board;
    for (uint32_t y = 0; y < sh; ++y)
        for (uint32_t x = 0; x < sw; ++x) {
            const float v = ((x / 8 + y / 8) % 2) ? 0.35f : 0.65f;
            board.push_back({ v, v, v, 1 });
        }
    TestSupport::Image sheet(sw, sh, std::move(board));
    for (size_t i = 0; i < cells.size(); ++i) {
        const uint32_t left = gap + static_cast<uint32_t>(i % columns) * (cw + gap);
        const uint32_t top = gap + static_cast<uint32_t>(i / columns) * (ch + gap);
        for (uint32_t y = 0; y < ch; ++y)
            for (uint32_t x = 0; x < cw; ++x) {
                const Pixel& p = cells[i].at(x, y);
                Pixel& d = sheet.pixels[size_t { top + y } * sw + left + x];
                d = { p.r + d.r * (1 - p.a), p.g + d.g * (1 - p.a), p.b + d.b * (1 - p.a), 1 };
            }
    }
    EXPECT_TRUE(MediaTest::matchesGolden("transition-filters", sheet, 0.02f));
}

} // namespace
