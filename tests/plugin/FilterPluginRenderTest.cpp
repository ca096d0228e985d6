// Filter plug-ins drawing through the real render workers: the example plug-in inverts
// an object's colours and samples as its items say, keeps them through a save and a
// reopen, and plug-ins that misbehave at their calls leave the project as it was.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "FilterPluginSeen.h"
#include "builtin/BuiltinRegistry.h"
#include "catalogue/EffectService.h"
#include "edit/EditService.h"
#include "edit/EffectManager.h"
#include "edit/EffectOperations.h"
#include "edit/Object.h"
#include "edit/Scene.h"
#include "effect/item/EffectItemCheck.h"
#include "effect/item/EffectItemColor.h"
#include "effect/item/EffectItemData.h"
#include "effect/item/EffectItemFile.h"
#include "effect/item/EffectItemNumber.h"
#include "effect/item/EffectItemSelect.h"
#include "effect/output/MovieOutput.h"
#include "foundation/StringHelper.h"
#include "plugin/FilterPluginEffect.h"
#include "plugin/FilterPluginRegistration.h"
#include "plugin/FilterPluginService.h"
#include "render/AudioRenderFixture.h"
#include "render/RenderHarness.h"
#include "support/GuiApplication.h"
#include "support/LogCapture.h"

namespace {

using Effect::EffectItem;
using RenderTest::Rgba;

// Renders small scenes with effects made from loaded test plug-ins and compares pixels or samples
// with values worked out by hand. Catalogue loads the plug-in libraries into a service and
// registers them beside the built-in effects, so that a test can create an effect by name. The
// video fixture starts from one plain image, edits the scene through the harness and renders a
// frame. What a plug-in was told comes from seenBy, which reads the record left by its latest
// call, so the render has to come first. The audio fixture does the same with a known signal.
constexpr int width = 16, height = 8;

using FilterPluginTest::pluginPath;
using FilterPluginTest::seenBy;

// The index is the item's place in the plug-in's own table; for the example, 0 is the amount, 1
// the on switch, 2 the tint, 3 the channel, 4 the file and 5 the data. An index past the end
// throws from at().
template <class T> T& item(Effect::EffectBase& effect, size_t index) { return effect.items.at(index)->to<T>(); }

// Turns 0 to 255 channel values into the 0 to 1 floats the comparison uses, with alpha fixed at 1.
Rgba bytes(int r, int g, int b) { return { r / 255.0f, g / 255.0f, b / 255.0f, 1.0f }; }

// The settings and the catalogue with the built-in effects and the test plug-ins.
struct Catalogue {
    // The callbacks given to the service and the registry capture this, so a Catalogue has to stay
    // where it was built; the video fixture therefore emplaces it in its optional instead of
    // moving one in.
    Catalogue()
    {
        plugins = std::make_unique<Plugin::FilterPluginService>(
            [this](const std::wstring& text) { errors.push_back(text); });
        for (const char* variant : { "invert", "input", "grow", "sizes", "answer" })
            plugins->registerPlugin(pluginPath(variant));
        plugins->registerPlugin(System::toWide(std::string(VETREL2_TEST_PLUGINS) + "/test_filter_throw.vtf2"));
        // Comes after the loads, because it takes the service with the plug-ins it holds by then.
        Plugin::FilterPluginRegistration::registerFilterPlugins(*registry, *plugins, {});
    }
    std::shared_ptr<Effect::EffectBase> create(const std::wstring& name) { return registry->createEffect(name); }

    // Declared first: the registry reports into it while it is made.
    std::vector<std::wstring> errors;
    BuiltinTest::BuiltinRegistry registry { [this](const std::wstring& text) { errors.push_back(text); } };
    std::unique_ptr<Plugin::FilterPluginService> plugins;
};

class FilterPluginRenderTest : public RenderTest::RenderGpuTest {
protected:
    void SetUp() override
    {
        RenderTest::RenderGpuTest::SetUp();
        // A skip in the base SetUp returns from that function only, so it has to be asked about
        // here before the harness is used.
        if (IsSkipped())
            return;
        catalogue.emplace();
        harness(width, height);
        // The image lies on layer 0 over frames 0 to 9, which is where the total of 10 frames in
        // the first test comes from. It is as large as the frame, so one uniform colour describes
        // the whole picture.
        image = harness_->addImage(0, 0, 9, harness_->solidImage("colour", width, height, 200, 100, 50));
    }
    void TearDown() override
    {
        // The base fixture is torn down first, while the catalogue and its loaded plug-ins still
        // exist. After a skipped SetUp the optional is empty and resetting it does nothing.
        RenderTest::RenderGpuTest::TearDown();
        catalogue.reset();
    }

    std::shared_ptr<Effect::EffectBase> addFilter(const std::wstring& name)
    {
        auto effect = catalogue->create(name);
        // An EXPECT and not an ASSERT, since the fatal form cannot be used in a function that
        // returns a value.
        EXPECT_NE(effect, nullptr);
        harness_->addEffect(*image, effect);
        return effect;
    }

    ::testing::AssertionResult frameIs(int frame, Rgba colour)
    {
        // Returning the result instead of asserting here lets the caller choose between ASSERT and
        // EXPECT and add its own text.
        return TestSupport::imageMatches(
            "frame", harness_->render(frame), TestSupport::uniform(colour), RenderTest::RenderHarness::frameTolerance);
    }

    std::optional<Catalogue> catalogue;
    std::shared_ptr<Edit::Object> image;
};

TEST_F(FilterPluginRenderTest, TheExampleInvertsTheObjectsColoursAsItsItemsSay)
{
    ASSERT_TRUE(frameIs(2, bytes(200, 100, 50))) << "the picture as it is";
    auto effect = addFilter(L"test INVERT");
    // Each channel becomes 255 minus itself: 200, 100, 50 turn into 55, 155, 205.
    ASSERT_TRUE(frameIs(3, bytes(55, 155, 205)));
    // This refers to the plug-in's live record and not to a copy, so the checks on it stand before
    // the next render overwrites it.
    const auto& seen = seenBy("invert");
    EXPECT_EQ(seen.object.image_width, width);
    EXPECT_EQ(seen.object.image_height, height);
    EXPECT_EQ(seen.scene.video_width, width);
    EXPECT_EQ(seen.object.frame, 3);
    EXPECT_EQ(seen.object.totalframe, 10);
    EXPECT_EQ(seen.object.object_id, image->id);
    EXPECT_EQ(seen.object.effect_id, effect->id);
    EXPECT_EQ(seen.object.in_filter_object, 0);
    EXPECT_EQ(seen.object.sample_total, 0) << "a video call counts no samples";
    struct Case {
        const char* what;
        std::function<void(Effect::EffectBase&)> edit;
        Rgba expected;
    };
    // At 50 the result lies midway between a channel and its inverse: (200 + 55) / 2, (100 + 155)
    // / 2 and (50 + 205) / 2 are each 127.5, hence the even grey of 128 within the tolerance.
    const Case cases[] = {
        { "defaults: every channel inverted", [](Effect::EffectBase&) {}, bytes(55, 155, 205) },
        { "only the red channel", [](Effect::EffectBase& e) { item<Effect::EffectItemSelect>(e, 3).fromString("red"); },
            bytes(55, 100, 50) },
        { "half way",
            [](Effect::EffectBase& e) { RenderTest::RenderHarness::set(item<Effect::EffectItemNumber>(e, 0), 50); },
            bytes(128, 128, 128) },
        { "switched off", [](Effect::EffectBase& e) { item<Effect::EffectItemCheck>(e, 1).value = 0; },
            bytes(200, 100, 50) },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The one effect on the object is reset from a newly made instance before each edit.
        // Without that, the red-only choice of the second case would still hold in the third.
        auto fresh = catalogue->create(L"test INVERT");
        harness_->change([&](Edit::Scene&) {
            effect->setItemData(*fresh);
            c.edit(*effect);
        });
        EXPECT_TRUE(frameIs(2, c.expected));
    }
}

TEST_F(FilterPluginRenderTest, OnAFilterObjectItInvertsTheFrameBelowAndIsToldSo)
{
    struct Case {
        const char* what;
        const wchar_t* first; // the effect before the plug-in's, or none
        int start;
    };
    const Case cases[] = {
        { "the plug-in's filter standing alone", nullptr, 0 },
        { "after the filter object's own effect", L"フィルタオブジェクト", 5 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<std::shared_ptr<Effect::EffectBase>> chain;
        if (c.first)
            chain.push_back(catalogue->create(c.first));
        chain.push_back(catalogue->create(L"test INVERT"));
        // The two filter objects share layer 1 but cover frames 0 to 4 and 5 to 9. The frames
        // rendered, 2 and 7, thus lie under one of them each, and the first case's object can stay
        // in the scene.
        harness_->addFilterObject(1, c.start, c.start + 4, chain);
        EXPECT_TRUE(frameIs(c.start + 2, bytes(55, 155, 205)));
        EXPECT_EQ(seenBy("invert").object.in_filter_object, 1);
        EXPECT_EQ(seenBy("invert").object.image_width, width) << "the whole frame";
    }
}

TEST_F(FilterPluginRenderTest, ItsValuesSurviveASaveAndAReopen)
{
    auto effect = addFilter(L"test INVERT");
    // The values differ from the plug-in's defaults, so an effect that came back with its defaults
    // would fail the comparison below. The data keeps the default's length of eight bytes.
    harness_->change([&](Edit::Scene&) {
        RenderTest::RenderHarness::set(item<Effect::EffectItemNumber>(*effect, 0), 50);
        item<Effect::EffectItemColor>(*effect, 2).fromString("102030");
        item<Effect::EffectItemSelect>(*effect, 3).fromString("red");
        item<Effect::EffectItemFile>(*effect, 4).setFilePath(L"/tables/levels.txt");
        item<Effect::EffectItemData>(*effect, 5).bytes = { 8, 7, 6, 5, 4, 3, 2, 1 };
    });
    // Half way on the red channel alone: 200 becomes about 128, while green and blue stay at 100
    // and 50.
    const Rgba expected = bytes(128, 100, 50);
    ASSERT_TRUE(frameIs(3, expected));

    const std::string path = catalogue->registry.appData.file("inverted.vtp2");
    ASSERT_TRUE(harness_->edit().saveProject(System::toWide(path), false));
    // Reading a project makes effects by name through the catalogue.
    Edit::EffectManager::installOperations();
    ASSERT_TRUE(harness_->edit().loadProject(System::toWide(path), false, true, false));
    // The reopened object is looked up in the scene again. The effect variable still holds the
    // instance from before the load, which serves as the reference for the values.
    const auto& objects = harness_->scene().getLayerSlot(0).objects;
    ASSERT_EQ(objects.size(), 1u);
    Edit::Object& reopened = *objects.begin()->get();
    Effect::EffectBase* found = nullptr;
    // The object carries other effects besides the plug-in's, so the one wanted is picked by its
    // class and not by its position.
    for (const auto& e : reopened.effects)
        if (dynamic_cast<Plugin::FilterPluginEffect*>(e.get()))
            found = e.get();
    ASSERT_NE(found, nullptr) << "the plug-in's effect is read back by its name";
    EXPECT_TRUE(found->items.size() == effect->items.size());
    // Comparing the text forms covers items of every kind with one loop, whatever type each value
    // has.
    for (size_t i = 0; i < effect->items.size(); ++i)
        EXPECT_EQ(found->items[i]->toString(), effect->items[i]->toString()) << System::toNarrow(found->items[i]->name);
    EXPECT_TRUE(frameIs(3, expected));
    // Installs an empty set again, so that what was needed for loading does not stay in place for
    // later tests in this process.
    Edit::EffectOperations::install({});
}

TEST_F(FilterPluginRenderTest, AnInputPluginMakesTheObjectsImage)
{
    harness_->change([&](Edit::Scene& scene) {
        scene.getLayerSlot(0);
        // The new object goes on layer 1, above the image, over the same frames 0 to 9. Its chain
        // needs both effects: the plug-in supplies the picture and the output stage after it puts
        // the picture into the frame.
        auto object = scene.addObject(1, 0, 9);
        object->effects.push_back(catalogue->create(L"test INPUT"));
        object->effects.push_back(std::make_shared<Effect::MovieOutput>());
    });
    (void)image;
    const RenderTest::Frame frame = harness_->render(1);
    ASSERT_EQ(frame.width, static_cast<uint32_t>(width));
    // The 4 × 2 picture of the colour item (0x336699) in the middle, the image around it.
    EXPECT_TRUE(TestSupport::imageMatches(
        "frame", frame,
        [](uint32_t x, uint32_t y) {
            // Centring 4 × 2 in 16 × 8 leaves (16 - 4) / 2 = 6 columns on the left and (8 - 2) / 2
            // = 3 rows above, so the picture covers x 6 to 9 and y 3 to 4.
            return x >= 6 && x < 10 && y >= 3 && y < 5 ? bytes(0x33, 0x66, 0x99) : bytes(200, 100, 50);
        },
        RenderTest::RenderHarness::frameTolerance));
    EXPECT_EQ(seenBy("input").framebuffer_before, 0u) << "no image yet: no frame either";
    EXPECT_NE(seenBy("input").framebuffer_after, 0u);
}

TEST_F(FilterPluginRenderTest, AFilterMayGiveTheImageANewSize)
{
    addFilter(L"test GROW");
    const RenderTest::Frame frame = harness_->render(2);
    // The plug-in enlarges the image during its call, and the record must already read 20 × 10
    // before that call ends.
    EXPECT_EQ(seenBy("grow").object.image_width, width + 4) << "the record follows the new size at once";
    EXPECT_EQ(seenBy("grow").object.image_height, height + 2);
    // The new image is transparent: the object's colour is gone from the frame.
    EXPECT_FALSE(TestSupport::imageMatches(
        "frame", frame, TestSupport::uniform(bytes(200, 100, 50)), RenderTest::RenderHarness::frameTolerance));
}

TEST_F(FilterPluginRenderTest, MisbehavingPluginsAreCaughtAtTheirCallsAndTheProjectStays)
{
    struct Case {
        const wchar_t* plugin;
        std::optional<Rgba> expected; // none: the object is not drawn
        const char* logged;
    };
    // A refused size leaves the picture as it was and logs an error. The odd answer passes with no
    // log text to look for. The exception costs the object its place in this frame.
    const Case cases[] = {
        { L"test SIZES", bytes(200, 100, 50), "invalid image size. width=20000 height=4" },
        { L"test ANSWER", bytes(200, 100, 50), nullptr },
        { L"test THROW", std::nullopt, "table.func_proc_video() structured exception" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(System::toNarrow(c.plugin));
        // Made anew for each case, so a message logged by an earlier plug-in cannot satisfy this
        // one's check.
        TestSupport::LogCapture log;
        auto effect = addFilter(c.plugin);
        const RenderTest::Frame frame = harness_->render(5);
        if (c.expected) {
            EXPECT_TRUE(TestSupport::imageMatches(
                "frame", frame, TestSupport::uniform(*c.expected), RenderTest::RenderHarness::frameTolerance));
        } else {
            // This shows only that the frame is no longer the image's plain colour; it does not
            // say what is drawn instead.
            EXPECT_FALSE(TestSupport::imageMatches(
                "frame", frame, TestSupport::uniform(bytes(200, 100, 50)), RenderTest::RenderHarness::frameTolerance));
            // The worker hands the error to the main thread, where the program shows it.
            try {
                // The error comes out of the main loop as an exception, so getting past this call
                // means that it was lost.
                TestSupport::runMainLoop();
                ADD_FAILURE() << "the error reaches the main thread";
            } catch (const std::exception& e) {
                EXPECT_NE(std::string(e.what()).find(c.logged), std::string::npos) << e.what();
            }
        }
        if (c.logged) {
            EXPECT_TRUE(log.contains("ERROR", c.logged));
        }
        // The object and its effects are all still there.
        EXPECT_EQ(harness_->scene().getLayerSlot(0).objects.size(), 1u);
        EXPECT_EQ(image->effects.back(), effect);
        // Takes the plug-in's effect off again, so the next case starts from the image alone.
        harness_->change([&](Edit::Scene&) { image->effects.pop_back(); });
    }
}

// The same plug-in on audio, through the audio render worker.
class FilterPluginAudioTest : public RenderTest::AudioRenderFixture {
protected:
    Catalogue catalogue;
};

TEST_F(FilterPluginAudioTest, TheExampleInvertsTheSamplesOfTheObject)
{
    std::shared_ptr<Effect::EffectBase> effect;
    change([&](Edit::Scene& s) {
        // Frames 0 to 29 make the 30 frames from which the sample total at the end is worked out.
        auto object = s.addObject(0, 0, 29);
        addEffect(*object, std::make_shared<RenderTest::SignalInput>());
        // The output stage comes second, the filters after it.
        auto output = std::make_shared<Effect::MovieOutput>();
        addEffect(*object, output);
        // Full volume and centred balance keep the output stage from changing the levels, which
        // leaves the plug-in's gain as the one factor in the expected samples.
        output->volume.setValue(100, 0);
        output->balance.setValue(0, 0);
        effect = catalogue.create(L"test INVERT");
        addEffect(*object, effect);
    });
    // On sound the amount is a plain negative gain and not a blend as on pictures: 25 gives -0.25
    // times the signal, where a blend would give +0.5 times.
    for (double amount : { 100.0, 25.0 }) {
        SCOPED_TRACE(amount);
        change([&](Edit::Scene&) { item<Effect::EffectItemNumber>(*effect, 0).setValue(amount, 0); });
        const RenderTest::Samples samples = render(3);
        ASSERT_FALSE(samples.left.empty());
        // The test signal is a function of the absolute sample position. A frame lasts 48000 ×
        // 1001 / 30000 = 1601.6 samples, not a whole number, so the start is taken from the timing
        // and not from a fixed block length.
        const int64_t first = timing().start(3);
        const float gain = static_cast<float>(amount / 100);
        for (size_t i = 0; i < samples.left.size(); ++i) {
            // ASSERT stops at the first wrong sample instead of reporting every one in the block.
            // The right channel is expected with the opposite sign and half the level of the left.
            ASSERT_NEAR(samples.left[i], -gain * RenderTest::testSignal(first + static_cast<int64_t>(i)), 1e-6) << i;
            ASSERT_NEAR(samples.right[i], 0.5f * gain * RenderTest::testSignal(first + static_cast<int64_t>(i)), 1e-6)
                << i;
        }
    }
    // 30 frames of 1001 / 30000 s at 48000 samples a second.
    EXPECT_EQ(seenBy("invert").object.sample_total, 48048) << "the object's length in samples";
}

} // namespace
