// A general plug-in's edit section over the program's own parts: media objects and media
// descriptions through the real input service and file rules on the fixture files,
// objects from alias texts, each creation one undo step with the built-in effects.
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "app/FileInputRules.h"
#include "builtin/RegistrySetting.h"
#include "edit/EditService.h"
#include "edit/Object.h"
#include "edit/Scene.h"
#include "edit/UndoService.h"
#include "edit/UpdateSection.h"
#include "effect/core/EffectBase.h"
#include "effect/item/EffectItem.h"
#include "foundation/EventService.h"
#include "foundation/IniFile.h"
#include "foundation/Singleton.h"
#include "foundation/StringHelper.h"
#include "foundation/TempDataFolders.h"
#include "plugin/CommonPluginService.h"
#include "plugin/InputService.h"
#include "support/LogCapture.h"
#include "support/TempFolder.h"

namespace {

// Widens a path below the fixture folder, which the build passes in as the macro VETREL2_FIXTURES,
// because the input service and the edit section take wide file names.
std::wstring fixture(const char* path) { return System::toWide(std::string(VETREL2_FIXTURES "/") + path); }

// One creation the callback below makes, and what it answered.
struct Creation {
    std::wstring file; // a media file, or empty for an alias
    std::string alias;
    int layer, frame, length;
    // Stays null when the section refuses the creation, so the checks read null as "nothing was
    // made".
    const Edit::Object* made = nullptr;
};
// The edit-section callback is a plain function without a context argument, so its work list
// reaches it through this pointer. It points at a local vector of createInOneSection and is set
// just before the call that reads it.
std::vector<Creation>* creations = nullptr;

// An empty file name selects the alias path. The section answers with an opaque handle, which is
// cast back to the program's own object so that the checks can look at its frames and effects.
void createAll(EDIT_SECTION* section)
{
    for (Creation& c : *creations)
        c.made = static_cast<const Edit::Object*>(c.file.empty()
                ? section->create_object_from_alias(c.alias.c_str(), c.layer, c.frame, c.length)
                : section->create_object_from_media_file(c.file.c_str(), c.layer, c.frame, c.length));
}

// Puts real edit, input and plug-in services together for each test. A test lays out figures
// first, notes layout() and undoSteps(), then runs its creations in one section and compares both
// again after an undo.
class PluginEditSection : public ::testing::Test {
public:
    void SetUp() override
    {
        // Emplaced here and not built with the fixture, so the effects exist before the edit
        // service and the scene that makes objects from them.
        effects.emplace();
        // The program's one event service: update sections tell their listeners through it.
        events = &System::Singleton<Event::EventService>::createInstance();
        edit = &System::Singleton<Edit::EditService>::createInstance(events, &undo, nullptr,
            Edit::EditService::Folders {
                System::toWide(folder.file("appdata")), System::toWide(folder.file("backup")) });
        input.updateExtTypeList();
        // The hooks link the edit service to the file rules, which belong to this fixture, while
        // the edit service is a singleton. TearDown therefore clears hooks before the service is
        // released.
        rules.install(edit->commandHooks);
        Plugin::CommonPluginService::Services services;
        services.events = events;
        services.input = &input;
        services.isObjectFile = [this](const std::wstring& file) { return rules.isObjectFile(file); };
        plugins = std::make_unique<Plugin::CommonPluginService>(std::move(services));
        plugins->closeRegistration();
    }
    // Takes things down against the order of SetUp. The plug-in service goes first because it was
    // given pointers to the event and input services, and the edit service goes before the event
    // service it was created with.
    void TearDown() override
    {
        plugins.reset();
        edit->commandHooks.openMediaFile = nullptr;
        edit->commandHooks.inputEffectNameForFile = nullptr;
        System::Singleton<Edit::EditService>::releaseInstance();
        System::Singleton<Event::EventService>::releaseInstance();
    }

    Edit::Scene& scene() { return *edit->currentScene(); }
    // A figure the user made before, outside the plug-in's step.
    void addFigure(int layer, int start, int end)
    {
        // The update section lasts until this function returns, so the figure is finished before a
        // test reads its undo count and is not part of the plug-in's step.
        Edit::UpdateSection section(*edit);
        section.updateLayer = true;
        scene().createObject(L"図形", layer, start, end);
    }
    // "layer:start-end" of every live object, by layer and start.
    std::string layout()
    {
        // Gives a snapshot that can be compared as one string, such as "2:100-119 6:40-49"; a
        // scene without objects gives an empty one. Objects with a negative layer are left out, as
        // they are not placed on the timeline.
        std::string text;
        for (int layer = 0; layer < scene().layerCount(); ++layer)
            for (const auto& o : scene().getLayerSlot(layer).objects)
                if (o->layer >= 0)
                    text += (text.empty() ? "" : " ") + std::to_string(layer) + ":" + std::to_string(o->start) + "-"
                        + std::to_string(o->end);
        return text;
    }
    // Counts the steps still in effect: three recorded steps with one undone give 2. Without a
    // history there is nothing to count and the answer is 0.
    size_t undoSteps() { return undo.history() ? undo.history()->steps.size() - undo.history()->undone : 0; }
    // Every case's creation asked for in one edit section, as a plug-in's callback asks,
    // then each case checked against the object it made (null for none).
    template <class Case, size_t count>
    void createInOneSection(const Case (&cases)[count], Creation (*creation)(const Case&),
        const std::function<void(const Case&, const Edit::Object*)>& check)
    {
        std::vector<Creation> asked;
        for (const Case& c : cases)
            asked.push_back(creation(c));
        // The pointer is to the vector itself, so it must be set after the vector is filled and
        // before the section runs. The answers are then read back from the same vector by index.
        creations = &asked;
        plugins->callEditSection(&createAll);
        for (size_t i = 0; i < count; ++i) {
            // Each case type needs a member named what for this trace. A failed ASSERT inside
            // check leaves just that check, so the remaining cases are still looked at.
            SCOPED_TRACE(cases[i].what);
            check(cases[i], asked[i].made);
        }
    }

    TestSupport::TempDataFolders folders;
    TestSupport::TempFolder folder;
    std::optional<BuiltinTest::RegistrySetting> effects;
    Event::EventService* events = nullptr;
    Undo::UndoService undo { nullptr };
    Edit::EditService* edit = nullptr;
    // The order of these members matters: the input service is built from the store and the file
    // rules from the input service, and they are destroyed in the reverse order.
    System::IniFile store;
    Plugin::InputService input { store, {} };
    App::FileInputRules rules { input };
    std::unique_ptr<Plugin::CommonPluginService> plugins;
};

TEST_F(PluginEditSection, MediaFilesBecomeObjectsThatCarryTheFileInOneUndoStep)
{
    const std::string unknown = folder.file("data.xyz");
    std::ofstream(unknown) << "hello";
    const std::string broken = folder.file("broken.png");
    std::ofstream(broken) << "not a picture";
    addFigure(3, 20, 29);
    addFigure(3, 40, 49);
    const std::string before = layout();
    // Read after the two figures are added, so that their own steps do not count towards the one
    // step expected from the callback.
    const size_t steps = undoSteps();

    struct Case {
        const char* what;
        std::wstring file;
        int layer, frame, length;
        const wchar_t* effect; // the input effect, null when nothing is made
        const char* range; // "start-end" of the made object
    };
    // End frames are inclusive: 12 frames from frame 10 end at 10 + 12 - 1 = 21. On layer 3 the
    // figures hold 20-29 and 40-49, so a start at 25 with length 0 becomes 30-39, while ten frames
    // from 15 would reach 24 and are refused.
    const Case cases[] = {
        { "a movie", fixture("media/rgb24.avi"), 0, 10, 12, L"動画ファイル", "10-21" },
        { "a sound", fixture("media/pcm16.wav"), 1, 0, 25, L"音声ファイル", "0-24" },
        { "a picture", fixture("image/two-pixels.png"), 2, 5, 3, L"画像ファイル", "5-7" },
        // A default length starts after the object under the frame and stops before the next.
        { "default length between two objects", fixture("image/two-pixels.png"), 3, 25, 0, L"画像ファイル", "30-39" },
        { "over an object", fixture("media/rgb24.avi"), 3, 15, 10, nullptr, nullptr },
        { "a negative layer", fixture("media/rgb24.avi"), -1, 0, 10, nullptr, nullptr },
        { "no reader takes the extension", System::toWide(unknown), 4, 0, 10, nullptr, nullptr },
        { "no reader opens the file", System::toWide(broken), 4, 0, 10, nullptr, nullptr },
        { "a missing file", fixture("media/missing.avi"), 4, 0, 10, nullptr, nullptr },
    };
    TestSupport::LogCapture log;
    createInOneSection<Case>(
        cases,
        [](const Case& c) {
            return Creation { c.file, {}, c.layer, c.frame, c.length };
        },
        [](const Case& c, const Edit::Object* made) {
            if (!c.effect) {
                EXPECT_EQ(made, nullptr);
                return;
            }
            ASSERT_NE(made, nullptr);
            EXPECT_EQ(made->layer, c.layer);
            EXPECT_EQ(std::to_string(made->start) + "-" + std::to_string(made->end), c.range);
            ASSERT_FALSE(made->effects.empty());
            EXPECT_EQ(std::wstring(made->effects.front()->name), c.effect);
            const wchar_t* path = nullptr;
            // The position of the file item differs between input effects, so the first item that
            // takes a file path is used. Entries of the list can be null and are skipped.
            for (Effect::EffectItem* item : made->effects.front()->items)
                if (item && item->acceptsFilePath()) {
                    path = item->getFilePath();
                    break;
                }
            ASSERT_NE(path, nullptr);
            EXPECT_EQ(std::wstring(path), c.file);
        });
    EXPECT_TRUE(log.contains("WARN", "create media file object failed (")) << "the overlap is logged";
    EXPECT_TRUE(log.contains("WARN", "object overlap"));
    EXPECT_EQ(undoSteps(), steps + 1) << "the whole callback is one step";
    // A single undo must take back all four made objects. The made pointers are not used after
    // this point.
    undo.undo(*edit);
    EXPECT_EQ(layout(), before);
}

TEST_F(PluginEditSection, AliasTextsMakeOneObjectOrAGroupPlacedWhereTheyFit)
{
    addFigure(2, 100, 119);
    const std::string before = layout();
    const size_t steps = undoSteps();
    // An object of default length gets an end that depends on the timeline's zoom, by whole-number
    // division: a zoom value of 10000 would give 80.
    const int defaultEnd = 800000 / scene().zoom.value;
    // One object of default flags: an empty "Object" section and its effects.
    const std::string single = "[Object]\r\n[Object.0]\r\neffect.name=図形\r\n[Object.1]\r\neffect.name=標準描画\r\n";
    // Two objects on neighbouring layers, the lower one starting later.
    const std::string pair = "[0]\r\nlayer=4\r\nframe=10,19\r\n[0.0]\r\neffect.name=図形\r\n"
                             "[1]\r\nlayer=5\r\nframe=15,29\r\n[1.0]\r\neffect.name=図形\r\n";
    struct Case {
        const char* what;
        std::string alias;
        int layer, frame, length;
        // Null stands for a default length, whose end is worked out from defaultEnd when the case
        // is checked, because it is not known as a literal here.
        const char* made; // "layer:start-end" of the returned object, empty for none
    };
    // The cases run in this order in one scene, and the later group cases need the objects of the
    // first group, 6:40-49 and 7:45-59. Starting at 50 would clear layer 6 but put the second
    // object at 55-69, still over 45-59; starting at 55 puts it at 60-74, and both fit.
    const Case cases[] = {
        { "one object with its length", single, 0, 5, 10, "0:5-14" },
        { "one object, default length", single, 1, 0, 0, nullptr },
        { "one object over another", single, 2, 110, 5, "" },
        { "a group at its place", pair, 6, 40, 10, "6:40-49" },
        // The group's place is taken: a given length refuses, a default one moves on until
        // every object of it fits (past 40-49 on layer 6, then past 45-59 on layer 7).
        { "a group over objects, given length", pair, 6, 40, 10, "" },
        { "a group over objects, default length", pair, 6, 40, 0, "6:55-64" },
        { "not an alias", "hello", 9, 0, 10, "" },
        { "a negative layer", single, -2, 0, 10, "" },
    };
    TestSupport::LogCapture log;
    createInOneSection<Case>(
        cases,
        [](const Case& c) {
            return Creation { {}, c.alias, c.layer, c.frame, c.length };
        },
        [&](const Case& c, const Edit::Object* made) {
            // The default end is used as it is, without adding the frame, which suits the one null
            // case because it starts at frame 0.
            const std::string expected = c.made
                ? c.made
                : std::to_string(c.layer) + ":" + std::to_string(c.frame) + "-" + std::to_string(defaultEnd);
            if (expected.empty()) {
                EXPECT_EQ(made, nullptr);
                return;
            }
            ASSERT_NE(made, nullptr);
            EXPECT_EQ(std::to_string(made->layer) + ":" + std::to_string(made->start) + "-" + std::to_string(made->end),
                expected);
            EXPECT_EQ(std::wstring(made->effects.at(0)->name), L"図形");
        });
    // The full layout also shows both objects of each group, though a creation returns just one,
    // and proves that the refused cases left nothing behind.
    EXPECT_EQ(layout(), "0:5-14 1:0-" + std::to_string(defaultEnd) + " 2:100-119 6:40-49 6:55-64 7:45-59 7:60-74");
    EXPECT_TRUE(log.contains("WARN", "create object alias failed (")) << "the overlap is logged";
    EXPECT_EQ(undoSteps(), steps + 1);
    undo.undo(*edit);
    EXPECT_EQ(layout(), before);
}

// What the media-description callback below answered.
struct Description {
    std::wstring file;
    int size;
    bool answer = false;
    // Filled with a byte pattern before the call, so that bytes the host leaves alone can be told
    // from bytes it wrote.
    MEDIA_FILE_INFO info {};
};
std::vector<Description>* descriptions = nullptr;

TEST_F(PluginEditSection, MediaFilesAreDescribedThroughTheInputService)
{
    struct Case {
        const char* what;
        std::wstring file;
        int size;
        bool answer;
        MEDIA_FILE_INFO info;
    };
    constexpr int whole = int(sizeof(MEDIA_FILE_INFO));
    // Bytes the host must not write keep this pattern.
    MEDIA_FILE_INFO untouched;
    std::memset(&untouched, 0x5a, sizeof untouched);
    // The two track counts are the first 8 bytes of the structure. A call that asks for 8 bytes
    // sets these and leaves the pattern in length, width and height.
    MEDIA_FILE_INFO partial = untouched;
    partial.video_tracks = 1;
    partial.audio_tracks = 0;
    const Case cases[] = {
        { "a movie: 12 frames at 10 a second", fixture("media/rgb24.avi"), whole, true, { 1, 0, 1.2, 32, 16 } },
        { "a sound: 2.5 seconds", fixture("media/pcm16.wav"), whole, true, { 0, 1, 2.5, 0, 0 } },
        // The built-in reader offers one track of each kind, whatever the file holds.
        { "picture and sound", fixture("media/streams.avi"), whole, true, { 1, 1, 1.2, 32, 16 } },
        { "only the first 8 bytes asked for", fixture("media/rgb24.avi"), 8, true, partial },
        { "nothing asked for", fixture("media/rgb24.avi"), 0, true, untouched },
        { "not a media file", fixture("svg/mono.svg"), whole, false, untouched },
        { "a missing file", fixture("media/missing.wav"), whole, false, untouched },
    };
    std::vector<Description> asked;
    for (const Case& c : cases)
        asked.push_back({ c.file, c.size, false, untouched });
    descriptions = &asked;
    // A lambda without captures converts to the plain function pointer the service takes, which is
    // why the list is reached through the global pointer.
    plugins->callEditSection([](EDIT_SECTION* section) {
        for (Description& d : *descriptions)
            d.answer = section->read_media_info(d.file.c_str(), &d.info, d.size);
    });
    for (size_t i = 0; i < std::size(cases); ++i) {
        const Case& c = cases[i];
        SCOPED_TRACE(c.what);
        const MEDIA_FILE_INFO& got = asked[i].info;
        EXPECT_EQ(asked[i].answer, c.answer);
        EXPECT_EQ(got.video_tracks, c.info.video_tracks);
        EXPECT_EQ(got.audio_tracks, c.info.audio_tracks);
        // A full answer holds a computed length, such as 12 / 10 = 1.2, so it is compared with a
        // tolerance. With a shorter size the field must still hold the pattern, which is compared
        // byte by byte.
        if (c.size == whole)
            EXPECT_NEAR(got.length_seconds, c.info.length_seconds, 1e-9);
        else
            EXPECT_EQ(std::memcmp(&got.length_seconds, &c.info.length_seconds, sizeof got.length_seconds), 0);
        EXPECT_EQ(got.width, c.info.width);
        EXPECT_EQ(got.height, c.info.height);
    }
}

} // namespace
