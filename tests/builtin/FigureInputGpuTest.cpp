// The figure input: image size from size and aspect, built-in figures and SVG files,
// and refusal of a file that is no SVG drawing.
#include "builtin/input/FigureInput.h"

#include <gtest/gtest.h>

#include "builtin/common/EffectNotice.h"
#include "catalogue/InputSources.h"
#include "effect/context/VideoContext.h"
#include "effect/core/EffectEvent.h"
#include "foundation/StringHelper.h"
#include "media/FigureList.h"
#include "media/MediaGpuFixture.h"
#include "media/ResourceBuffer.h"
#include "support/LogCapture.h"

namespace {

// Gives the static figure sources a list owned by the fixture, and a small scene section for
// inputVideo to draw in.
class FigureInputGpuTest : public MediaTest::MediaGpuFixture {
protected:
    void SetUp() override
    {
        MediaTest::MediaGpuFixture::SetUp();
        // A skip in the base SetUp only returns from that function, so the derived one has to
        // check for it before going on.
        if (IsSkipped())
            return;
        // The sources keep the address of the member list, so TearDown has to clear them before
        // the fixture is destroyed.
        Effect::InputSources::setFigures({ &Effect::InputSources::figureNames(), &list });
        section.object = &object;
        section.position = object.locate(0);
        section.sceneWidth = 64;
        section.sceneHeight = 36;
    }
    void TearDown() override
    {
        // Runs after a skipped SetUp too; clearing sources that were not set does no harm.
        Effect::InputSources::setFigures({});
        MediaTest::MediaGpuFixture::TearDown();
    }
    bool needsShaderSet() const override { return false; }

    // Declared before list, which is built from it; members are initialised in declaration order.
    std::vector<Resource::PathData> paths = Resource::PathData::createBuiltinPaths();
    Resource::FigureList list { paths };
    Effect::ObjectFrames object { 0, 10, {} };
    Effect::VideoContext section;
};

// A positive aspect shrinks the width by that percentage and a negative one the height: size 100
// with -50 gives 100 by 50. Fractions round up: 11 with 33.33 leaves 7.33, so the width is 8.
TEST_F(FigureInputGpuTest, SizeAndAspectGiveTheImageSize)
{
    struct Case {
        double size, aspect;
        uint32_t width, height;
    };
    for (const Case& c : { Case { 100, 50, 50, 100 }, Case { 100, -50, 100, 50 }, Case { 100, 0, 100, 100 },
             Case { 11, 33.33, 8, 11 } }) {
        Effect::FigureInput input;
        input.size.setValue(c.size, 0);
        input.aspect.setValue(c.aspect, 0);
        const auto image = input.inputVideo(section);
        ASSERT_TRUE(image) << c.size << "," << c.aspect;
        EXPECT_EQ(image->width, c.width);
        EXPECT_EQ(image->height, c.height);
    }
    // Size 0 leaves no pixels, so the result is null instead of an empty image.
    Effect::FigureInput tiny;
    tiny.size.setValue(0, 0);
    EXPECT_FALSE(tiny.inputVideo(section));
}

TEST_F(FigureInputGpuTest, BackgroundTakesTheSceneSize)
{
    Effect::FigureInput input;
    // Index 0 is the background figure. Its image comes from the section's 64 by 36, and the size
    // item plays no part.
    input.figure.figureIndex = 0;
    const auto image = input.inputVideo(section);
    ASSERT_TRUE(image);
    EXPECT_EQ(image->width, 64u);
    EXPECT_EQ(image->height, 36u);
    EXPECT_STREQ(input.getDisplayName(), L"背景");
}

// The timeline and the object list name a figure object by its figure: a built-in one in
// the active language, as the figure type's choices are; a name no table holds as it is.
TEST_F(FigureInputGpuTest, FigureNameShowsInTheActiveLanguage)
{
    // The translator answers null for a name it does not know, and the name is then shown as it
    // stands.
    Effect::EffectBase::setNameTranslator(
        [](const wchar_t* name) -> const wchar_t* { return std::wstring_view(name) == L"円" ? L"Circle" : nullptr; });
    Effect::FigureInput circle;
    circle.figure.fromString("円");
    EXPECT_STREQ(circle.getDisplayName(), L"Circle");
    Effect::FigureInput unlisted;
    unlisted.figure.fromString("Star From Another Folder");
    EXPECT_STREQ(unlisted.getDisplayName(), L"Star From Another Folder");
    // The translator is shared by all effects, so it is taken out again. The circle then shows its
    // own name, which proves that the translation is looked up on each call and not stored.
    Effect::EffectBase::setNameTranslator({});
    EXPECT_STREQ(circle.getDisplayName(), L"円");
}

TEST_F(FigureInputGpuTest, FigureTheListLacksDrawsNothingWithAWarning)
{
    Effect::FigureInput input;
    // The item keeps a name it cannot find in the list, so the warning and the display name can
    // still quote it.
    input.figure.fromString("Star From Another Folder");
    TestSupport::LogCapture log;
    EXPECT_FALSE(input.inputVideo(section));
    EXPECT_TRUE(log.contains("WARN", "figure [Star From Another Folder] is not in this machine's figure list"));
    EXPECT_STREQ(input.getDisplayName(), L"Star From Another Folder");
}

TEST_F(FigureInputGpuTest, SvgFileIsDrawnAndAnInvalidOneRefused)
{
    std::wstring notice;
    // The poster captures the local notice by reference, so it has to be replaced before this test
    // returns.
    Effect::EffectNotice::setErrorPoster([&](const std::wstring& text) { notice = text; });
    Effect::FigureInput input;
    input.figure.setFilePath(System::toWide(std::string(VETREL2_FIXTURES) + "/svg/mono.svg"));
    EXPECT_STREQ(input.getDisplayName(), L"mono.svg");
    EXPECT_TRUE(input.isSupportedFile(L"a.svg"));
    Effect::EffectEvent changed;
    // The file is checked when the item change is handled, so the test sends that event itself
    // after each new path. The return value tells whether the file was accepted.
    changed.code = Effect::EffectEvent::itemChanged;
    EXPECT_TRUE(input.onEvent(changed));
    EXPECT_TRUE(input.inputVideo(section));

    input.figure.setFilePath(System::toWide(std::string(VETREL2_FIXTURES) + "/svg/malformed.svg"));
    EXPECT_FALSE(input.onEvent(changed));
    EXPECT_EQ(notice, L"このファイルには対応していません");
    // A refused file does not stay selected: the item goes back to figure index 1 with an empty
    // path, so a later draw does not try the bad file again.
    EXPECT_EQ(input.figure.figureIndex, 1);
    EXPECT_TRUE(input.figure.path.empty());
    Effect::EffectNotice::setErrorPoster({});
}

} // namespace
