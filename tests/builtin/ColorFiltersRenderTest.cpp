// The colour and key filters on image objects of a real scene: each one drawn by the
// render worker through the object's chain and output, and the scene file holding them
// read back into the same filters and written again byte for byte.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "builtin/ColourItem.h"
#include "builtin/ProjectFileFixture.h"
#include "builtin/RegistrySetting.h"
#include "builtin/blur/ColorShiftFilter.h"
#include "builtin/color/ChromaKeyFilter.h"
#include "builtin/color/ColorChangeFilter.h"
#include "builtin/color/ColorFilter.h"
#include "builtin/color/ColorKeyFilter.h"
#include "builtin/color/GradationFilter.h"
#include "builtin/color/LuminanceKeyFilter.h"
#include "builtin/color/MonochromeFilter.h"
#include "edit/Object.h"
#include "edit/Project.h"
#include "edit/ProjectFile.h"
#include "edit/Scene.h"
#include "foundation/StringHelper.h"
#include "foundation/TempDataFolders.h"
#include "render/RenderHarness.h"
#include "support/TempFolder.h"

namespace {

using BuiltinTest::setColour;
using RenderTest::RenderHarness;
using TestSupport::Rgba;

// Members are built in the order declared and destroyed in reverse, so the temporary data folders
// are there before the registry setting and outlast it.
class ColorFiltersRenderTest : public RenderTest::RenderGpuTest {
protected:
    TestSupport::TempDataFolders folders;
    BuiltinTest::RegistrySetting effects;
    TestSupport::TempFolder folder;
};

TEST_F(ColorFiltersRenderTest, EachFilterDrawsOnAnImageObjectAndItsSceneFileReadsBackUnchanged)
{
    RenderHarness& h = harness(32, 24);
    // A green of a screen, the colour every key of the table aims at.
    const std::wstring green = h.solidImage("green", 16, 12, 40, 200, 45);
    // Taken before an object exists, at a frame past the ones the cases use, so it holds the bare
    // background that a keyed-out pixel must equal.
    const RenderTest::Frame background = h.render(100);

    struct Case {
        // The name does double duty: it labels failures and is searched for in the saved file as
        // name=…, so it must be the exact text the effect is saved under.
        const char* name;
        std::function<std::shared_ptr<Effect::EffectBase>()> make;
        Rgba centre; // alpha < 0: the scene's background shows through
    };
    // No rendered pixel is expected to have a negative alpha, so -1 can mark a case whose expected
    // colour is only known from the background frame.
    const Rgba keyedOut { 0, 0, 0, -1 };
    const Case cases[] = {
        { "色調補正",
            [] {
                auto f = std::make_shared<Effect::ColorFilter>();
                RenderHarness::set(f->brightness, 200);
                return f;
            },
            { 1, 1, 1, 1 } },
        { "グラデーション",
            [] {
                auto f = std::make_shared<Effect::GradationFilter>();
                // Both ends take the same red, so the centre is red whatever the gradient's
                // position, angle or width.
                setColour(f->startColor, 255, 0, 0);
                setColour(f->endColor, 255, 0, 0);
                return f;
            },
            { 1, 0, 0, 1 } },
        { "単色化",
            [] {
                auto f = std::make_shared<Effect::MonochromeFilter>();
                setColour(f->color, 0, 0, 255);
                // With the luminance kept, the result would depend on the green below; at 0 the
                // chosen blue is expected unchanged.
                f->keepLuminance.value = 0;
                return f;
            },
            { 0, 0, 1, 1 } },
        { "特定色域変換",
            [] {
                auto f = std::make_shared<Effect::ColorChangeFilter>();
                // The source colour is the image's own colour to the byte, so the flat image is
                // expected to turn fully into the target red.
                setColour(f->before, 40, 200, 45);
                setColour(f->after, 255, 0, 0);
                RenderHarness::set(f->edge, 0);
                return f;
            },
            { 1, 0, 0, 1 } },
        { "色ずれ",
            [] {
                auto f = std::make_shared<Effect::ColorShiftFilter>();
                // The image is one flat colour and its centre is 6 pixels or more from an edge, so
                // a width of 3 is expected to leave the green there as it was.
                RenderHarness::set(f->width, 3);
                return f;
            },
            { 40 / 255.0f, 200 / 255.0f, 45 / 255.0f, 1 } },
        { "クロマキー",
            [] {
                auto f = std::make_shared<Effect::ChromaKeyFilter>();
                setColour(f->key, 40, 200, 45);
                return f;
            },
            keyedOut },
        { "ルミナンスキー",
            [] {
                auto f = std::make_shared<Effect::LuminanceKeyFilter>();
                // Mode 1 with reference and range at 0 is expected to remove the green completely,
                // leaving no partly transparent value to work out.
                f->mode.value = 1;
                RenderHarness::set(f->reference, 0);
                RenderHarness::set(f->range, 0);
                return f;
            },
            keyedOut },
        { "カラーキー",
            [] {
                auto f = std::make_shared<Effect::ColorKeyFilter>();
                setColour(f->key, 40, 200, 45);
                return f;
            },
            keyedOut },
    };
    // One object per frame, so each frame shows one filter.
    int frame = 0;
    for (const Case& c : cases) {
        // Case i is put on layer 0 at frame i alone, so the objects never overlap and the second
        // loop finds case i by rendering frame i.
        auto object = h.addImage(0, frame, frame, green);
        h.addEffect(*object, c.make());
        ++frame;
    }
    frame = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const RenderTest::Frame rendered = h.render(frame++);
        // Keyed-out cases compare with the background at the same pixel, the others with the
        // colour in the table.
        const Rgba expected = c.centre.a < 0 ? background.at(16, 12) : c.centre;
        EXPECT_TRUE(TestSupport::imageMatches(std::string("render-") + c.name,
            TestSupport::Image(1, 1, { rendered.at(16, 12) }), { expected }, RenderHarness::frameTolerance));
    }

    // The scene file keeps every filter with its settings.
    const std::wstring first = System::toWide(folder.file("filters.scene"));
    Edit::ProjectFile::saveSceneFile(first, h.scene());
    // Declared before the scene read into it, so the project is destroyed after that scene.
    Edit::Project other;
    const auto scene = BuiltinTest::readScene(other, first);
    // The first save must be read into memory here, as the next save overwrites the same file.
    const std::string bytes = TestSupport::readFile(System::toNarrow(first));
    // Written again to the same path, since the file names itself.
    Edit::ProjectFile::saveSceneFile(first, *scene);
    EXPECT_TRUE(TestSupport::readFile(System::toNarrow(first)) == bytes);
    // Equal bytes alone would not notice a filter missing from both saves, so the names are looked
    // for as well.
    for (const Case& c : cases)
        EXPECT_NE(bytes.find(std::string("name=") + c.name), std::string::npos) << c.name;
    // The key colour is written as hex bytes in the order red, green, blue: 40, 200, 45 becomes
    // 28, c8, 2d.
    EXPECT_NE(bytes.find("基準色=28c82d"), std::string::npos);
    EXPECT_NE(bytes.find("変換前の色=28c82d"), std::string::npos);
    EXPECT_TRUE(effects.errors.empty());
}

} // namespace
