// Filter plug-ins from real libraries: loading and refusing them, the effect they add to
// the catalogue and its items, their processing through the real render workers, saving
// and reopening, and plug-ins that misbehave.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <dlfcn.h>
#include <latch>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "FilterPluginSeen.h"
#include "builtin/BuiltinRegistry.h"
#include "catalogue/EffectService.h"
#include "edit/EditService.h"
#include "edit/EffectManager.h"
#include "edit/Object.h"
#include "edit/Scene.h"
#include "edit/UpdateSection.h"
#include "effect/context/AudioContext.h"
#include "effect/context/VideoContext.h"
#include "effect/item/EffectItemButton.h"
#include "effect/item/EffectItemCheck.h"
#include "effect/item/EffectItemColor.h"
#include "effect/item/EffectItemData.h"
#include "effect/item/EffectItemFile.h"
#include "effect/item/EffectItemNumber.h"
#include "effect/item/EffectItemSelect.h"
#include "effect/output/MovieOutput.h"
#include "foundation/StringHelper.h"
#include "plugin/FatalFaultHandler.h"
#include "plugin/FilterPluginEffect.h"
#include "plugin/FilterPluginRegistration.h"
#include "plugin/FilterPluginService.h"
#include "render/AudioRenderFixture.h"
#include "render/RenderHarness.h"
#include "support/LogCapture.h"

namespace {

using Effect::EffectItem;
using FilterPluginTest::pluginPath;
using FilterPluginTest::Seen;
using FilterPluginTest::seenBy;
using Plugin::FilterPluginEffect;
using Plugin::FilterPluginService;

// Loads test plug-ins from their built libraries and checks what the service, the catalogue and
// single effect instances make of them, mostly without rendering. The usual path is load, which
// returns a service, then instanceOf, which wraps one of its plug-ins in an effect, then a direct
// filterAudio or filterVideo call with a context from Contexts. What the plug-in received is read
// back through seenBy after the call. Error texts from the services land in this shared list,
// which load empties first, so a test has to look at them before it loads again.
std::vector<std::wstring> reports;

// A filter plug-in service with the given variants loaded, errors collected.
std::unique_ptr<FilterPluginService> load(const std::vector<std::string>& variants)
{
    // Drops whatever an earlier load or test reported, so the counts checked afterwards belong to
    // this load alone.
    reports.clear();
    // The callback captures nothing and writes to the list at namespace scope, so it stays valid
    // after this function returns the service.
    auto service = std::make_unique<FilterPluginService>([](const std::wstring& text) { reports.push_back(text); });
    for (const std::string& variant : variants)
        service->registerPlugin(pluginPath(variant));
    return service;
}

std::shared_ptr<FilterPluginEffect> instanceOf(const FilterPluginService& service, size_t index = 0)
{
    // Builds the effect straight from the loaded plug-in, without the catalogue. If the plug-in
    // was refused, at() throws instead of giving a broken instance.
    return std::make_shared<FilterPluginEffect>(service.plugins().at(index));
}

// The index follows the order of the plug-in's item table, and one past the end throws.
template <class T> T& item(Effect::EffectBase& effect, size_t index) { return effect.items.at(index)->to<T>(); }

TEST(FilterPluginLoading, HostilePluginsAreReportedAndTheOthersStillLoad)
{
    struct Case {
        const char* variant;
        const char* text;
    };
    const Case cases[] = {
        { "null_table", "filter plugin table is null." },
        { "no_media", "invalid filter plugin flag" },
        { "bad_item", "invalid item type" },
        { "big_data", "invalid data size" },
        { "missing", "dlopen" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.variant);
        // The bad plug-in goes first, so the good one after it shows that a refusal does not end
        // the loading.
        auto service = load({ c.variant, "invert" });
        ASSERT_EQ(service->plugins().size(), 1u) << "only the good one is listed";
        EXPECT_EQ(service->plugins()[0]->name(), L"test INVERT");
        // One report for two plug-ins: the refused one is named once and the good one adds
        // nothing.
        ASSERT_EQ(reports.size(), 1u);
        // Finding the heading at position 0 with a search that starts there is a test for how the
        // text begins; the reason may then stand anywhere after it.
        EXPECT_EQ(reports[0].rfind(L"Failed to register filter plugin.\n\n", 0), 0u) << System::toNarrow(reports[0]);
        EXPECT_NE(reports[0].find(System::toWide(c.text)), std::wstring::npos) << System::toNarrow(reports[0]);
    }
}

TEST(FilterPluginLoading, TheFolderScanLoadsOnlyTrustedFiles)
{
    // This test makes its own service instead of going through load, so it has to empty the list
    // itself.
    reports.clear();
    FilterPluginService service([](const std::wstring& text) { reports.push_back(text); });
    std::vector<std::wstring> asked;
    // The callback receives the bare file name and its answer decides whether that file is loaded.
    // It also notes each name, so the test can see which files were put to it.
    service.registerPluginFolder(System::toWide(VETREL2_TEST_PLUGINS), [&](const std::wstring& name) {
        asked.push_back(name);
        return name == L"test_filter_invert.vtf2" || name == L"test_filter_input.vtf2";
    });
    EXPECT_GE(asked.size(), 10u) << "every filter plug-in file is asked about";
    // The extension with its dot is five characters long; other files in the folder must not reach
    // the callback.
    for (const std::wstring& name : asked)
        EXPECT_EQ(name.substr(name.size() - 5), L".vtf2");
    ASSERT_EQ(service.plugins().size(), 2u);
    // A file turned down by the callback is passed over silently and is not reported as a failed
    // load.
    EXPECT_TRUE(reports.empty());
}

class FilterPluginCatalogue : public testing::Test {
protected:
    void SetUp() override
    {
        registry.emplace();
        plugins = load({ "invert", "input" });
        // The first star opens the optional and the second takes the catalogue out of the test
        // registry.
        Plugin::FilterPluginRegistration::registerFilterPlugins(**registry, *plugins, {});
    }
    void TearDown() override
    {
        // The runner is static and outlives the test, while the one set below captures a local
        // counter by reference. Left in place, it would refer to a variable that is gone.
        FilterPluginEffect::setEditSectionRunner({});
        // The catalogue is destroyed here while the plug-in service, a member of the fixture,
        // still exists, so its definitions do not outlast the plug-ins they were made from.
        registry.reset();
    }

    bool listed(uint8_t list, uint8_t media, const std::wstring& name)
    {
        // Goes through the menu list for the given kind and media and compares names; an empty
        // list simply gives false.
        for (Effect::EffectMenuDefine* define : (*registry)->getEffectList(list, media, 0))
            if (define->getName() == name)
                return true;
        return false;
    }

    std::optional<BuiltinTest::BuiltinRegistry> registry;
    std::unique_ptr<FilterPluginService> plugins;
};

TEST_F(FilterPluginCatalogue, AFilterIsOfferedAmongTheFiltersAndAnInputAmongTheObjects)
{
    using Effect::EffectService;
    Effect::EffectDefine* filter = (*registry)->findEffect(L"test INVERT");
    EXPECT_EQ(filter->label.get(), L"加工");
    EXPECT_EQ(filter->getType(), Effect::EffectBase::typeFilter);
    // Handling both media is what puts the one definition in the video list and in the audio list
    // below.
    EXPECT_EQ(filter->getMediaType(), Effect::EffectBase::mediaVideoAudio);
    EXPECT_TRUE(listed(EffectService::listFilters, Effect::EffectBase::mediaVideo, L"test INVERT"));
    EXPECT_TRUE(listed(EffectService::listFilters, Effect::EffectBase::mediaAudio, L"test INVERT"));
    EXPECT_FALSE(listed(EffectService::listObjects, 0, L"test INVERT"));

    Effect::EffectDefine* input = (*registry)->findEffect(L"test INPUT");
    EXPECT_EQ(input->label.get(), L"カスタムオブジェクト");
    EXPECT_EQ(input->getType(), Effect::EffectBase::typeInput);
    EXPECT_TRUE(listed(EffectService::listObjects, Effect::EffectBase::mediaVideo, L"test INPUT"));
    EXPECT_FALSE(listed(EffectService::listFilters, Effect::EffectBase::mediaVideo, L"test INPUT"));

    // A second registration of the same name is refused by the catalogue.
    auto again = load({ "invert" });
    Plugin::FilterPluginRegistration::registerFilterPlugins(**registry, *again, {});
    // After the refused attempt the name must still lead to a definition that makes an effect with
    // its eight items.
    EXPECT_EQ((*registry)->findEffect(L"test INVERT")->createEffect()->items.size(), 8u);
}

TEST_F(FilterPluginCatalogue, TheEightItemKindsBecomeTheEditorsItemsWithTheirDefaults)
{
    // Made while no edit section runner is set, which is why its button is expected to be hidden
    // further down.
    auto effect = instanceOf(*plugins);
    const std::vector<uint8_t> types { EffectItem::typeNumber, EffectItem::typeCheck, EffectItem::typeColor,
        EffectItem::typeSelect, EffectItem::typeFile, EffectItem::typeData, EffectItem::typeGroupLabel,
        EffectItem::typeButton };
    ASSERT_EQ(effect->items.size(), types.size());
    for (size_t i = 0; i < types.size(); ++i)
        EXPECT_EQ(effect->items[i]->type, types[i]) << i;
    const std::vector<std::wstring> names { L"amount", L"invert", L"tint", L"channel", L"table", L"state", L"details",
        L"reset" };
    for (size_t i = 0; i < names.size(); ++i)
        EXPECT_EQ(effect->items[i]->name, names[i]);

    auto& amount = item<Effect::EffectItemNumber>(*effect, 0);
    EXPECT_EQ(amount.toString(), "100.0");
    EXPECT_EQ(item<Effect::EffectItemCheck>(*effect, 1).value, 1);
    auto& tint = item<Effect::EffectItemColor>(*effect, 2);
    // The plug-in's default colour 0x336699 is split into its three bytes, red being the highest.
    EXPECT_EQ(tint.red, 0x33);
    EXPECT_EQ(tint.green, 0x66);
    EXPECT_EQ(tint.blue, 0x99);
    auto& channel = item<Effect::EffectItemSelect>(*effect, 3);
    ASSERT_EQ(channel.list->choices.size(), 3u);
    EXPECT_STREQ(channel.list->choices.at(2), L"green");
    // The answer depends on the file item's filter: a text file fits it and a picture does not.
    EXPECT_TRUE(effect->isSupportedFile(L"/some/where/levels.txt"));
    EXPECT_FALSE(effect->isSupportedFile(L"/some/where/levels.png"));
    EXPECT_EQ(item<Effect::EffectItemData>(*effect, 5).bytes, (std::vector<uint8_t> { 1, 2, 3, 4, 5, 6, 7, 8 }));
    EXPECT_EQ(effect->items[6]->hidden, 1) << "the group starts closed";
    EXPECT_EQ(effect->items[7]->hidden, 1) << "no edit section yet: the button is not offered";

    // Each instance has its own choice list.
    auto other = std::static_pointer_cast<FilterPluginEffect>(effect->createInstance());
    EXPECT_NE(item<Effect::EffectItemSelect>(*other, 3).list, channel.list);

    // With an edit section to run it in, the button runs the plug-in's callback.
    int runs = 0;
    // Stands in for the editor: it counts the run and calls the plug-in's callback at once, with a
    // null section.
    FilterPluginEffect::setEditSectionRunner([&](void (*callback)(EDIT_SECTION*)) {
        ++runs;
        callback(nullptr);
    });
    // A new instance is made now that the runner is set; the one above was made without it.
    auto withButton = instanceOf(*plugins);
    EXPECT_EQ(withButton->items[7]->hidden, 0);
    // The count is kept inside the library and may already hold presses from earlier, so the test
    // compares it with its value before the press and not with zero.
    const int before = seenBy("invert").buttons;
    item<Effect::EffectItemButton>(*withButton, 7).callback();
    EXPECT_EQ(runs, 1);
    EXPECT_EQ(seenBy("invert").buttons, before + 1);
}

// Plain contexts of an object of frames 0 … 99, at frame.
struct Contexts {
    // Sets up a video and an audio context for the same frame, so either kind of call can be made
    // without a scene or a render worker.
    explicit Contexts(int frame)
    {
        frames.end = 99;
        // The casts give both pointers their common base type, which the braced list needs to have
        // one element type.
        for (Effect::RenderContext* context :
            { static_cast<Effect::RenderContext*>(&video), static_cast<Effect::RenderContext*>(&audio) }) {
            // Both contexts point at this struct's own frames member, so a copied or moved
            // Contexts would still refer to the old one; the tests build it in place.
            context->object = &frames;
            context->frame = frame;
            context->position = frames.locate(frame);
            context->sceneRate = 30;
            context->sceneScale = 1;
        }
        // The time is set to the frame number itself, not to seconds.
        video.time = audio.time = frame;
    }
    Effect::ObjectFrames frames;
    Effect::VideoContext video;
    Effect::AudioContext audio;
};

TEST_F(FilterPluginCatalogue, ItemValuesReachTheRecordsAtEveryCall)
{
    auto effect = instanceOf(*plugins);
    // A value that single precision cannot hold exactly: 0.1f widened to double is about
    // 0.1000000015, so the exact comparison below tells whether the value went through a float.
    item<Effect::EffectItemNumber>(*effect, 0).setValue(0.1, 0);
    item<Effect::EffectItemCheck>(*effect, 1).value = 0;
    item<Effect::EffectItemColor>(*effect, 2).fromString("a0b1c2");
    item<Effect::EffectItemSelect>(*effect, 3).fromString("red");
    item<Effect::EffectItemFile>(*effect, 4).setFilePath(L"/tables/levels.txt");
    item<Effect::EffectItemData>(*effect, 5).bytes = { 9, 8, 7, 6, 5, 4, 3, 2 };

    Contexts at(12);
    auto block = std::make_unique<Media::AudioBuffer>();
    block->resize(10, 2);
    block->clear();
    // The call takes the block over and hands one back; a null result would mean that the
    // plug-in's processing failed.
    ASSERT_NE(effect->filterAudio(at.audio, std::move(block)), nullptr);
    const Seen& seen = seenBy("invert");
    EXPECT_EQ(seen.amount, static_cast<double>(0.1f)) << "single precision, then double";
    EXPECT_FALSE(seen.invert);
    // The six hex digits reach the plug-in as one number with red in the top byte.
    EXPECT_EQ(seen.tint, 0xa0b1c2);
    // The choice is set by its name but arrives as its number, which is 1 for red.
    EXPECT_EQ(seen.channel, 1);
    EXPECT_STREQ(seen.file_copy, L"/tables/levels.txt");
    EXPECT_EQ(std::vector<uint8_t>(seen.data, seen.data + 8), (std::vector<uint8_t> { 9, 8, 7, 6, 5, 4, 3, 2 }));
    EXPECT_EQ(seen.object.frame, 12);
    EXPECT_EQ(seen.object.totalframe, 100);
    EXPECT_EQ(seen.object.block_samples, 10);
    EXPECT_EQ(seen.object.channels, 2);
    EXPECT_EQ(seen.object.effect_id, effect->id);
}

// Two workers run two instances of one plug-in side by side: each call must see its own
// instance's values in the plug-in's records, which both write.
TEST_F(FilterPluginCatalogue, WorkersSideBySideEachSeeTheirOwnItemValues)
{
    auto full = instanceOf(*plugins);
    auto half = instanceOf(*plugins);
    // The first instance keeps the default amount of 100 and turns samples of 1 into -1; this one
    // turns them into -0.5. A value taken from the wrong instance thus shows in the output at
    // once.
    item<Effect::EffectItemNumber>(*half, 0).setValue(50, 0);
    std::atomic<int> wrong { 0 };
    // Both start together: one that finished before the other began would never share
    // the records with it, and a race detector would see nothing to report.
    std::latch start(2);
    const auto run = [&](FilterPluginEffect& effect, float expected) {
        // Each thread has its own contexts and blocks, so the plug-in's records are what the two
        // calls share.
        Contexts at(3);
        start.arrive_and_wait();
        for (int i = 0; i < 1000; ++i) {
            // A new block is needed in every round, since the previous one was given away with the
            // call.
            auto block = std::make_unique<Media::AudioBuffer>();
            block->resize(64, 2);
            for (int s = 0; s < 64; ++s)
                block->left()[s] = block->right()[s] = 1.0f;
            auto out = effect.filterAudio(at.audio, std::move(block));
            // Looks at the last left sample and the first right one, so values that changed
            // partway through a block can be noticed too. Exact comparison works because 1, -1 and
            // -0.5 are all exact in a float.
            if (!out || out->samples() != 64 || out->left()[63] != expected || out->right()[0] != expected)
                ++wrong;
        }
    };
    std::thread video([&] { run(*full, -1.0f); });
    std::thread audio([&] { run(*half, -0.5f); });
    video.join();
    audio.join();
    EXPECT_EQ(wrong.load(), 0);
}

TEST_F(FilterPluginCatalogue, HostilePluginsAtTheirCallsAreCaughtAndReported)
{
    // A plug-in written in C++ whose exceptions leave its frames.
    FilterPluginService service([](const std::wstring& text) { reports.push_back(text); });
    service.registerPlugin(System::toWide(std::string(VETREL2_TEST_PLUGINS) + "/test_filter_throw.vtf2"));
    ASSERT_EQ(service.plugins().size(), 1u);
    Contexts at(0);
    auto thrower = instanceOf(service);
    auto block = std::make_unique<Media::AudioBuffer>();
    block->resize(8, 2);
    try {
        // The exception must come back out of this call as a std::exception whose text names the
        // call, the place and the plug-in; returning normally is a failure.
        thrower->filterAudio(at.audio, std::move(block));
        ADD_FAILURE() << "the exception is reported to the caller";
    } catch (const std::exception& e) {
        const std::string text = e.what();
        EXPECT_NE(text.find("table.func_proc_audio() structured exception"), std::string::npos) << text;
        EXPECT_NE(text.find("Code: 0xE06D7363"), std::string::npos) << text;
        EXPECT_NE(text.find("[Place]\nPlugin::FilterPluginEffect::filterAudio()"), std::string::npos) << text;
        EXPECT_NE(text.find("[Plugin]\ntest filter plug-in THROW"), std::string::npos) << text;
    }
    // A value other than 0 or 1 where a bool belongs counts as true.
    auto answer = load({ "answer" });
    auto answering = instanceOf(*answer);
    auto kept = std::make_unique<Media::AudioBuffer>();
    kept->resize(8, 2);
    // Had the odd answer been taken as false, the result would be null instead of the block.
    EXPECT_NE(answering->filterAudio(at.audio, std::move(kept)), nullptr);
}

// A call that never returns is one of the guarded calls still running, which the end of
// the program watches (it ends the process rather than wait on it for ever).
TEST(FilterPluginHang, ACallThatDoesNotReturnIsWatched)
{
    auto service = load({ "hang" });
    ASSERT_EQ(service->plugins().size(), 1u);
    auto effect = instanceOf(*service);
    // With RTLD_NOLOAD this opens nothing new and gives a handle only if the service has already
    // loaded the library. Closing it below drops just this extra reference, so both function
    // pointers stay usable while the service lives.
    void* library = dlopen(System::toNarrow(pluginPath("hang")).c_str(), RTLD_NOW | RTLD_NOLOAD);
    ASSERT_NE(library, nullptr);
    auto waiting = reinterpret_cast<int (*)()>(dlsym(library, "TestFilterWaiting"));
    auto release = reinterpret_cast<void (*)()>(dlsym(library, "TestFilterRelease"));
    dlclose(library);
    // Zero means that no guarded call is running, which gives the later readings a clean starting
    // point.
    ASSERT_EQ(Plugin::FatalFaultHandler::oldestCallMilliseconds(), 0);
    std::thread worker([&] {
        Contexts at(0);
        effect->filterVideo(at.video, nullptr);
    });
    // Waits until the plug-in reports that it is inside its call. Sleeping 20 ms only after that
    // makes sure that the call's age has reached 20 ms when it is read.
    while (!waiting())
        std::this_thread::yield();
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    // EXPECT lets the test go on after a failure. An ASSERT would leave the function with the
    // thread still joinable, and destroying it then ends the process.
    EXPECT_GE(Plugin::FatalFaultHandler::oldestCallMilliseconds(), 20);
    // Has to come before the join, which would otherwise wait for a call that does not return.
    release();
    worker.join();
    EXPECT_EQ(Plugin::FatalFaultHandler::oldestCallMilliseconds(), 0);
}

} // namespace
