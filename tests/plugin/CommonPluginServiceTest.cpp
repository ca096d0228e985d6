// General plug-ins through real libraries: registration, edit sections and their undo
// step, project parameters through save and reopen, the edit handle from another thread,
// and hostile plug-ins (misuse, exceptions, refusal, crashes and hangs in a child program).
#include <gtest/gtest.h>

#include <dlfcn.h>

#include <cstring>
#include <filesystem>

#include "FlatFrames.h"
#include "edit/EditService.h"
#include "edit/EditServiceUi.h"
#include "edit/EditTestSupport.h"
#include "edit/EffectOperations.h"
#include "edit/EffectUndoUpdate.h"
#include "edit/Object.h"
#include "edit/ProjectFile.h"
#include "edit/Scene.h"
#include "edit/UndoItemTemplate.h"
#include "edit/UndoService.h"
#include "edit/UpdateSection.h"
#include "foundation/EventService.h"
#include "foundation/Exception.h"
#include "foundation/Singleton.h"
#include "foundation/StringHelper.h"
#include "media/ImageBuffer.h"
#include "platform/gui/MainLoop.h"
#include "plugin/CommonPluginService.h"
#include "plugin/OutputFrameSource.h"
#include "plugin/OutputService.h"
#include "plugin/PluginProjectFile.h"
#include "support/ChildProcess.h"
#include "support/GuiApplication.h"
#include "support/LogCapture.h"
#include "support/TempFolder.h"

namespace {

// GoogleTest takes ownership of the environment, so nothing here deletes it. The variable exists
// so that its initialiser registers the environment before main() runs the tests.
auto* const guiEnvironment = testing::AddGlobalTestEnvironment(new TestSupport::GuiApplicationEnvironment);

namespace fs = std::filesystem;

// At namespace scope because the edit callbacks below are lambdas without captures, passed as
// plain functions, and can still use this name.
const wchar_t figureName[] = L"図形";

std::wstring pluginPath(const char* name) { return System::toWide(std::string(VETREL2_TEST_PLUGINS) + "/" + name); }

// The figure input as far as these tests need it: a name and one item.
class FigureStandIn : public Effect::EffectBase {
public:
    FigureStandIn()
        : EffectBase(figureName, typeInput, mediaVideo)
    {
    }
    // Gives a new figure with the default empty text; nothing is copied from this one.
    std::shared_ptr<EffectBase> createInstance() override { return std::make_shared<FigureStandIn>(); }
    Effect::EffectItemText text { items, L"text", L"" };
};

// Adds the figure to the effects that can be created by name. The test operations go in first,
// because the set taken out, changed and put back below is the installed one; names other than the
// figure's still go to the earlier function.
void installFigure()
{
    EditTest::installOperations();
    Edit::EffectOperations operations = Edit::EffectOperations::require("installFigure");
    // The earlier function is copied before the member is replaced. Calling the member from inside
    // the new lambda would call the lambda itself without end.
    auto byName = operations.setEffectByName;
    operations.setEffectByName = [byName](Edit::Object& object, const std::wstring& name) {
        if (name != figureName)
            return byName(object, name);
        object.effects.push_back(std::make_shared<FigureStandIn>());
        // The answer is the index of the effect just appended: 0 for an object that had none.
        return static_cast<int>(object.effects.size()) - 1;
    };
    Edit::EffectOperations::install(std::move(operations));
}

// The bytes of a saved project up to the plug-ins' sections: the scenes and their objects.
std::string sceneBytes(const Edit::Project& project, const std::string& path)
{
    Edit::ProjectFile::saveProjectFile(project, System::toWide(path));
    std::string text = TestSupport::readFile(path);
    // Without a plug-in section find() gives npos and substr() keeps the whole text. A project
    // saved before a plug-in stored anything can therefore equal one saved after, as long as the
    // scenes match.
    return text.substr(0, text.find("[plugin."));
}

// Builds the event service, edit service, undo history and plug-in service afresh for every test,
// with the project folders in a temporary folder. No plug-in is loaded until a test calls load(),
// so each chooses its own.
class CommonPluginServiceTest : public ::testing::Test {
protected:
    CommonPluginServiceTest()
    {
        installFigure();
        fs::create_directories(appData);
        fs::create_directories(backup);
        // The event service comes first because the edit service and the plug-in service are both
        // given its pointer.
        events = &System::Singleton<Event::EventService>::createInstance();
        edit = &System::Singleton<Edit::EditService>::createInstance(
            events, &undo, nullptr, Edit::EditService::Folders { System::toWide(appData), System::toWide(backup) });
        startService();
    }
    ~CommonPluginServiceTest() override
    {
        // Taken down in the reverse of the order of creation: the plug-in service holds the event
        // service's pointer and its plug-ins act on the project, so it goes before both
        // singletons. The undo history is a member and outlives this body.
        service.reset();
        System::Singleton<Edit::EditService>::releaseInstance();
        System::Singleton<Event::EventService>::releaseInstance();
    }

    // The service afresh, over the output service where one is given.
    void startService(Plugin::OutputService* output = nullptr)
    {
        // Ends the old service before the new one is built. Assigning the new one alone would
        // construct it while the old still existed, with two services on the same event service
        // for a moment.
        service.reset();
        Plugin::CommonPluginService::Services services;
        services.events = events;
        services.output = output;
        // Errors meant for the user are collected here, so a test can count them and read their
        // words.
        services.showError = [this](const std::string& text) { errors.push_back(text); };
        service = std::make_unique<Plugin::CommonPluginService>(std::move(services));
    }

    // What the loaded example plug-in kept of its registration, through one of its getters.
    template <typename T> static T* fromExample(const char* getter)
    {
        // RTLD_NOLOAD finds the library only when it is already in the process, so the getter
        // answers for the copy the service loaded and never for a new one. It still counts as a
        // reference, which the dlclose() below gives back.
        void* module = dlopen(
            (std::string(VETREL2_TEST_PLUGINS) + "/test_general_example.vtx2").c_str(), RTLD_NOLOAD | RTLD_NOW);
        if (!module) {
            ADD_FAILURE() << "the example plug-in is not loaded";
            return nullptr;
        }
        auto get = reinterpret_cast<T* (*)()>(dlsym(module, getter));
        // An ASSERT would not compile here, since it returns nothing from a function that must
        // return a pointer. The failure is recorded and the next line avoids calling a null
        // getter.
        EXPECT_NE(get, nullptr) << getter;
        T* kept = get ? get() : nullptr;
        dlclose(module);
        return kept;
    }
    // The edit handle the loaded example plug-in was given at its registration.
    static EDIT_CALL_TABLE* exampleEditHandle() { return fromExample<EDIT_CALL_TABLE>("testEditHandle"); }

    // Plays the program's start-up: the plug-ins register in the order given, then registration
    // closes. That order also settles the menu indexes the tests use; with the misuse plug-in
    // before the throwing one, their edit entries are 0 and 1.
    void load(std::initializer_list<const char*> names)
    {
        for (const char* name : names)
            service->registerPlugin(pluginPath(name));
        service->closeRegistration();
    }

    Edit::Scene& scene() { return *edit->currentScene(); }
    std::shared_ptr<Edit::Object> addObject(int layer, int start, int end)
    {
        // The section lasts until the function returns, so the object is created inside it and the
        // layer update is already asked for when it closes. Both frames are inclusive: 0 and 99
        // make an object of 100 frames.
        Edit::UpdateSection section(*edit);
        section.updateLayer = true;
        return scene().createObject(EditTest::inputName, layer, start, end);
    }

    // Declared before the two paths because their initialisers call it, and destroyed after the
    // members below, so the files stay until nothing uses them.
    TestSupport::TempFolder folder;
    std::string appData = folder.file("appdata");
    std::string backup = folder.file("backup");
    Undo::UndoService undo;
    Event::EventService* events = nullptr;
    Edit::EditService* edit = nullptr;
    std::vector<std::string> errors;
    std::unique_ptr<Plugin::CommonPluginService> service;
};

TEST_F(CommonPluginServiceTest, RegistrationKeepsWhatThePluginOffersAndClosesAfterStartUp)
{
    load({ "test_general_example.vtx2" });
    ASSERT_EQ(service->plugins().size(), 1u);
    const auto& plugin = *service->plugins()[0];
    EXPECT_EQ(plugin.name(), L"test_general_example");
    EXPECT_EQ(plugin.information(), L"Test general plug-in EXAMPLE") << "the second text replaces the first";
    ASSERT_EQ(service->editMenus().size(), 1u);
    EXPECT_STREQ(service->editMenus()[0].name, L"Create figure (EXAMPLE)");
    ASSERT_EQ(service->configMenus().size(), 1u);
    // Compares addresses, not contents: the plug-in must point at the very entry in the service's
    // list.
    EXPECT_EQ(plugin.config, &service->configMenus()[0]);
    ASSERT_EQ(service->importMenus().size(), 1u);
    ASSERT_EQ(service->exportMenus().size(), 1u);
    EXPECT_TRUE(service->layerMenus().empty());
    EXPECT_TRUE(errors.empty());

    // After start-up the table the plug-in kept refuses, without throwing into the caller.
    HOST_APP_TABLE* table = fromExample<HOST_APP_TABLE>("testHostTable");
    ASSERT_NE(table, nullptr);
    EXPECT_EQ(table->createEditHandle(), nullptr);
    // The call itself must return normally; the refusal shows in the list, which still has its one
    // entry.
    table->registerImportMenu(L"late", [](EDIT_SECTION*) {});
    EXPECT_EQ(service->importMenus().size(), 1u);

    // Each of these menus holds one entry at index 0, so index 1 is the first beyond the end. The
    // service must throw with the words for the menu asked for, not run the entry or another
    // menu's.
    for (auto [run, text] : std::initializer_list<std::pair<void (Plugin::CommonPluginService::*)(int), const char*>> {
             { &Plugin::CommonPluginService::importMenuCallback, "not found import menu." },
             { &Plugin::CommonPluginService::exportMenuCallback, "not found export menu." },
             { &Plugin::CommonPluginService::editMenuCallback, "not found edit menu." } }) {
        try {
            (service.get()->*run)(1);
            ADD_FAILURE() << "no error for " << text;
        } catch (const System::Exception& e) {
            EXPECT_NE(std::string(e.what()).find(text), std::string::npos) << e.what();
        }
    }

    // The settings entry runs directly, without an edit section.
    service->configMenuCallback(0);
    // The library is looked up only if the entry points back to its plug-in; otherwise the handle
    // stays null and the assertion below fails.
    void* module = plugin.config->plugin == &plugin
        ? dlopen(System::toNarrow(plugin.path()).c_str(), RTLD_NOLOAD | RTLD_NOW)
        : nullptr;
    ASSERT_NE(module, nullptr);
    auto calls = reinterpret_cast<int (*)()>(dlsym(module, "exampleConfigCalls"));
    ASSERT_NE(calls, nullptr);
    EXPECT_EQ(calls(), 1);
    dlclose(module);
}

// Objects at 0 to 99 and 150 to 399 leave a gap of 50 frames. With the cursor at 50, inside the
// first object, the new one has to start at 100 and end at 149.
TEST_F(CommonPluginServiceTest, TheExampleMenuCreatesAnObjectInOneUndoStepThatUndoesToTheSameBytes)
{
    load({ "test_general_example.vtx2" });
    addObject(0, 0, 99);
    addObject(0, 150, 399);
    scene().cursorFrame = 50;
    scene().cursorLayer = 0;
    const std::string before = sceneBytes(edit->project, folder.file("before.vtp2"));
    // Counted after the set-up, so the later comparison measures only what the menu entry adds.
    const size_t stepsBefore = undo.history()->steps.size();

    service->editMenuCallback(0);

    // A default length (800000 / zoom frames) at a frame inside an object starts right
    // after it, moves its end along and is cut before the next one.
    const auto& slot = scene().getLayerSlot(0);
    // The new object stands at index 1, between the two older ones: the layer keeps its objects in
    // order of frame, not of creation.
    ASSERT_EQ(slot.objects.size(), 3u);
    const auto& made = slot.objects[1];
    EXPECT_EQ(made->start, 100);
    EXPECT_EQ(made->end, 149);
    EXPECT_EQ(made->name, L"example");
    EXPECT_EQ(scene().focusObject, made);
    EXPECT_EQ(undo.history()->steps.size(), stepsBefore + 1) << "one undo step";
    EXPECT_FALSE(edit->editLock().writerInside());

    const auto& data = edit->project.pluginData.at("test_general_example");
    EXPECT_EQ(data.at("created"), "1");
    OBJECT_PLACE place {};
    // The plug-in stored the structure as the hex of its bytes. Reading it back needs exactly
    // sizeof place bytes, so the check covers the stored length as well as the three values.
    ASSERT_TRUE(Plugin::PluginProjectFile::fromHex(data.at("place"), &place, sizeof place, "test"));
    EXPECT_EQ(place.layer, 0);
    EXPECT_EQ(place.start, 100);
    EXPECT_EQ(place.end, 149);

    undo.undo(*edit);
    EXPECT_EQ(sceneBytes(edit->project, folder.file("after.vtp2")), before);
}

// What the edit-section callbacks below see and answer.
struct SectionProbe {
    // Shared pointers keep all three objects alive through the callback, even after one is removed
    // from the scene. The callback takes no captures, so it reaches them and leaves its answers
    // through this global.
    std::shared_ptr<Edit::Object> a, b, c;
    std::vector<std::string> answers;
};
SectionProbe probe;

// A bool is promoted to int first, so true and false appear as "1" and "0" in the answers.
template <typename T> std::string text(T value) { return std::to_string(value); }

// The callback only collects its answers as text; they are compared in one list after the section
// has closed. The set-up is a at 0 to 9 and b at 20 to 29 on layer 1, and c at 0 to 9 on layer 2.
TEST_F(CommonPluginServiceTest, EditSectionFunctionsActOnTheCurrentSceneAndRefuseBadReferences)
{
    probe = {};
    probe.a = addObject(1, 0, 9);
    probe.b = addObject(1, 20, 29);
    probe.c = addObject(2, 0, 9);
    const std::string textBefore = probe.a->effects[0]->items[1]->toString();
    service->callEditSection([](EDIT_SECTION* edit) {
        auto& out = probe.answers;
        const auto place = [](OBJECT_PLACE p) { return text(p.layer) + "," + text(p.start) + "," + text(p.end); };
        // Between two objects the later one is found; an absent layer has none.
        out.push_back(text(edit->lookup_object(1, 15) == probe.b.get()));
        out.push_back(text(edit->lookup_object(9, 0) == nullptr));
        out.push_back(place(edit->get_object_layer_frame(nullptr)));
        // An address that is valid memory but no object of the scene. It must get the same answer
        // as null, so a reference has to be checked before it is used as an object.
        int junk[16] = {};
        out.push_back(place(edit->get_object_layer_frame(junk)));
        // A given length over an object is refused; a negative layer too.
        out.push_back(text(edit->create_object(EditTest::inputName, 1, 5, 5) == nullptr));
        out.push_back(text(edit->create_object(EditTest::inputName, -1, 5, 5) == nullptr));
        out.push_back(text(edit->effect_count(probe.a.get(), EditTest::inputName)));
        // Items by effect name, ":n" picking the n-th effect of that name.
        out.push_back(text(edit->write_item_value(probe.a.get(), EditTest::inputName, L"text", "one")));
        // ":0" names the same effect as the plain name, so this overwrites "one" and the read
        // below gives "two". The object has one such effect, so ":1" finds nothing, and ":x" is no
        // number.
        out.push_back(text(edit->write_item_value(probe.a.get(), L"テスト入力:0", L"text", "two")));
        const char* read = edit->read_item_value(probe.a.get(), EditTest::inputName, L"text");
        out.push_back(read ? read : "null");
        out.push_back(text(edit->read_item_value(probe.a.get(), L"テスト入力:1", L"text") == nullptr));
        out.push_back(text(edit->read_item_value(probe.a.get(), L"テスト入力:x", L"text") == nullptr));
        // Moves keep the length and refuse collisions.
        out.push_back(text(edit->relocate_object(probe.a.get(), 1, 25)));
        out.push_back(text(edit->relocate_object(probe.a.get(), 3, 40)));
        out.push_back(place(edit->get_object_layer_frame(probe.a.get())));
        edit->rename_object(probe.c.get(), L"named");
        const wchar_t* name = edit->object_name(probe.c.get());
        out.push_back(name ? System::toNarrow(name) : "null");
        edit->remove_object(probe.b.get());
        // Layer 1 is now empty: a has moved to layer 3 and b was just removed.
        out.push_back(text(edit->lookup_object(1, 0) == nullptr));
    });
    EXPECT_EQ(probe.answers,
        (std::vector<std::string> { "1", "1", "-1,-1,0", "-1,-1,0", "1", "1", "1", "1", "1", "two", "1", "1", "0", "1",
            "3,40,49", "named", "1" }));
    // Everything the callback did is one undo step, with the effect recorded once.
    ASSERT_FALSE(undo.history()->steps.empty());
    // The callback wrote the same effect's text twice. Two records here would mean the second
    // write was recorded apart from the first.
    int effectRecords = 0;
    for (const auto& item : undo.history()->steps.front())
        effectRecords
            += dynamic_cast<const Undo::UndoItemTemplate<Effect::EffectBase, Effect::EffectUndoUpdate>*>(item.get())
            ? 1
            : 0;
    EXPECT_EQ(effectRecords, 1);
    undo.undo(*edit);
    EXPECT_EQ(probe.a->layer, 1);
    EXPECT_EQ(probe.a->start, 0);
    EXPECT_EQ(scene().getLayerSlot(1).objects.size(), 2u) << "the removed object is back";
    EXPECT_EQ(probe.c->name, L"");
    // Undo must pass over both writes, back to the text from before the callback, not to "one".
    EXPECT_EQ(probe.a->effects[0]->items[1]->toString(), textBefore);
}

TEST_F(CommonPluginServiceTest, ProjectParametersSurviveSaveAndReopen)
{
    load({ "test_general_example.vtx2" });
    // The edit and the import entries both raise the plug-in's own count, from none to 1 and then
    // 2; the reopened file must still say 2.
    service->editMenuCallback(0);
    service->importMenuCallback(0);
    // The export entry reads the focused object back as an alias text.
    service->exportMenuCallback(0);
    EXPECT_GT(std::stoi(edit->project.pluginData.at("test_general_example").at("exported")), 20);
    const std::string path = folder.file("project.vtp2");
    ASSERT_TRUE(edit->saveProject(System::toWide(path), false));
    EXPECT_NE(TestSupport::readFile(path).find("plugin.name=test_general_example"), std::string::npos);

    // Clears the stored parameters from memory first, so whatever is found after loading must have
    // come from the file.
    edit->clearProject();
    EXPECT_TRUE(edit->project.pluginData.empty());
    ASSERT_TRUE(edit->loadProject(System::toWide(path), false, false, false));
    const auto& data = edit->project.pluginData.at("test_general_example");
    EXPECT_EQ(data.at("created"), "2");
    EXPECT_EQ(data.at("saved by"), "example") << "written by the plug-in's save handler";
}

// The one project-file record serves all plug-ins, and the current plug-in's name decides whose
// parameters a call reads or writes. The test switches between two names to show that neither the
// same key nor a removal crosses over.
TEST_F(CommonPluginServiceTest, ProjectFileRecordReadsAndWritesEachPluginsOwnSet)
{
    PROJECT_FILE& project = *service->projectFile();
    Plugin::PluginProjectFile::setCurrentPlugin("first");
    struct Case {
        const char* stored;
        // The number of bytes asked for, which must match the stored text: "0a1B" holds two, so
        // asking for three fails.
        int size;
        bool read;
        std::vector<unsigned char> bytes;
    };
    const Case cases[] = {
        { "0a1B", 2, true, { 0x0A, 0x1B } }, { "0a1B", 3, false, {} }, // the length does not match
        { "1z", 1, true, { 0x01 } }, // one digit counts on its own
        { "z1", 1, false, {} }, // "invalid hex format"
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored);
        project.setParamString("key", c.stored);
        // Filled with a value that no expected result contains, so a byte the read left alone
        // cannot pass for a right answer.
        std::vector<unsigned char> bytes(size_t(c.size), 0xEE);
        EXPECT_EQ(project.getParamBinary("key", bytes.data(), c.size), c.read);
        if (c.read) {
            EXPECT_EQ(bytes, c.bytes);
        }
    }

    std::vector<unsigned char> big(4097, 0xAB);
    // 4096 bytes is the largest size accepted and takes two hex digits a byte, hence 8192
    // characters. The buffer has one byte more, so the refused 4097 below is still a true length
    // of it.
    project.setParamBinary("big", big.data(), 4096);
    ASSERT_NE(project.getParamString("big"), nullptr);
    EXPECT_EQ(std::strlen(project.getParamString("big")), 8192u);
    // Too large or negative: refused and logged, never thrown into the caller.
    for (int size : { 4097, -1 }) {
        project.setParamBinary("refused", big.data(), size);
        EXPECT_EQ(project.getParamString("refused"), nullptr) << size;
    }

    Plugin::PluginProjectFile::setCurrentPlugin("second");
    project.setParamString("key", "other");
    Plugin::PluginProjectFile::setCurrentPlugin("first");
    // The last case above left "z1" under this key. Reading it back shows that the second
    // plug-in's "other" went to its own set.
    EXPECT_STREQ(project.getParamString("key"), "z1");
    project.removeParams();
    EXPECT_EQ(project.getParamString("key"), nullptr);
    EXPECT_EQ(project.getParamString("big"), nullptr);
    Plugin::PluginProjectFile::setCurrentPlugin("second");
    EXPECT_STREQ(project.getParamString("key"), "other");
}

TEST_F(CommonPluginServiceTest, TheEditHandleRunsACallbackFromAnotherThreadAndReadsTheState)
{
    load({ "test_general_example.vtx2" });
    EDIT_CALL_TABLE* handle = exampleEditHandle();
    ASSERT_NE(handle, nullptr);

    scene().width = 640;
    scene().height = 360;
    scene().videoRate = 25;
    EDIT_STATE_INFO info;
    // A known pattern in every byte shows which fields a call left alone. The first 8 bytes are
    // the width and the height, so the rate must still read 0x11111111 after the short call.
    std::memset(&info, 0x11, sizeof info);
    handle->getEditStateInfo(&info, 8);
    EXPECT_EQ(info.video_width, 640);
    EXPECT_EQ(info.video_height, 360);
    EXPECT_EQ(info.video_rate, 0x11111111) << "only the first 8 bytes are written";
    handle->getEditStateInfo(&info, int(sizeof info));
    EXPECT_EQ(info.video_rate, 25);

    // Static, so that the callback can use them without a capture; atomic, because they are shared
    // between the test and code started from another thread.
    static std::atomic<int> runs { 0 };
    static std::atomic<bool> onMain { false };
    bool called = false;
    // The call comes from another thread while this one runs the main loop, because the callback
    // itself has to run on the main thread. Called directly from here, it would not test the
    // passage between threads.
    TestSupport::runOnAnotherThreadInTheMainLoop([&] {
        called = handle->callEditSection([](EDIT_SECTION* section) {
            ++runs;
            onMain = Platform::Gui::MainLoop::isMainThread();
            // Frame 10 with a length of 5 fills frames 10 to 14, since the end is inclusive.
            section->create_object(figureName, 2, 10, 5);
        });
    });
    EXPECT_TRUE(called);
    EXPECT_EQ(runs.load(), 1);
    EXPECT_TRUE(onMain.load());
    ASSERT_EQ(scene().getLayerSlot(2).objects.size(), 1u);
    EXPECT_EQ(scene().getLayerSlot(2).objects[0]->end, 14);
}

// What the edit handle's callbacks below did.
std::atomic<int> handleRuns { 0 };

TEST_F(CommonPluginServiceTest, TheEditHandleRefusesWhileAFileExportRunsAndServesAgainAfter)
{
    // The service again, this time over an output service that exports an AVI file.
    auto frames = std::make_shared<PluginTest::FlatFrames>();
    // Stands in for the program's window: the save path is answered without a dialog, the scene is
    // 16 by 8 pixels with frames 0 to 29, and the pictures come from the test's own source.
    Plugin::OutputService::Shell shell;
    shell.context.askSavePath
        = [this](const Plugin::OutputPlugin::SavePathRequest&) { return System::toWide(folder.file("out.avi")); };
    shell.context.scene = [] {
        Plugin::OutputFile::SceneFormat format;
        format.width = 16;
        format.height = 8;
        format.lastFrame = 29;
        return format;
    };
    shell.context.source = frames;
    Plugin::OutputService output(std::move(shell), nullptr);
    // The export ends while the main loop below is running; without this the loop would go on and
    // the test would never finish.
    output.onExportEnded = [] { Platform::Gui::MainLoop::quit(); };
    startService(&output);
    load({ "test_general_example.vtx2" });
    EDIT_CALL_TABLE* handle = exampleEditHandle();
    ASSERT_NE(handle, nullptr);

    handleRuns = 0;
    TestSupport::LogCapture log;
    // Starts at -1 so that a call never made differs from one refused, which gives 0. If frame 3
    // were never asked for, the checks below would fail.
    std::atomic<int> duringExport { -1 };
    std::atomic<int> duringExportParam { -1 };
    // Asked on the export's own worker, while the export is under way.
    frames->onFrame = [&](int32_t frame) {
        // One frame in the middle of 0 to 29 is enough: the export has begun and cannot have
        // ended, and both calls are made once.
        if (frame != 3)
            return;
        duringExport = handle->callEditSection([](EDIT_SECTION* section) {
            ++handleRuns;
            section->create_object(figureName, 0, 0, 5);
        });
        duringExportParam = handle->callEditSectionParam(nullptr, [](void*, EDIT_SECTION*) { ++handleRuns; });
    };
    // Returns with the export still running, so the loop must follow for it to reach its end.
    output.outputFile(0);
    ASSERT_TRUE(output.isRunning());
    TestSupport::runMainLoop();
    EXPECT_FALSE(output.isRunning());
    EXPECT_EQ(duringExport.load(), 0);
    EXPECT_EQ(duringExportParam.load(), 0);
    EXPECT_EQ(handleRuns.load(), 0) << "no callback runs under an export";
    EXPECT_TRUE(log.contains("WARN", "refused while a file export runs.")) << "the refusal is logged";
    EXPECT_TRUE(scene().getLayerSlot(0).objects.empty());

    // Once the export has ended the same call is served.
    bool after = false;
    TestSupport::runOnAnotherThreadInTheMainLoop([&] {
        after = handle->callEditSection([](EDIT_SECTION* section) {
            ++handleRuns;
            section->create_object(figureName, 0, 0, 5);
        });
    });
    EXPECT_TRUE(after);
    EXPECT_EQ(handleRuns.load(), 1);
    EXPECT_EQ(scene().getLayerSlot(0).objects.size(), 1u);
    // The output service is a local of this test and goes before the fixture's destructor runs.
    // The plug-in service holds its pointer, so it has to be ended here first.
    service.reset();
}

TEST_F(CommonPluginServiceTest, HostilePluginsAreRefusedAndReportedWithNothingLost)
{
    load({ "test_general_misuse.vtx2", "test_general_throw.vtx2", "test_general_fail_init.vtx2" });
    // The plug-in that refuses to initialise is reported and left out; the others load.
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("initialize plugin failed"), std::string::npos) << errors[0];
    EXPECT_EQ(service->plugins().size(), 2u);
    ASSERT_EQ(service->editMenus().size(), 2u);
    // Stands for the user's own work on a layer of its own; it must still be there after the
    // throwing plug-in's call.
    addObject(3, 0, 9);

    // Wrong sizes, made-up references and handles, a section asked for from inside its own
    // callback, registrations after start-up: each refused, none throws or waits.
    service->editMenuCallback(0);
    const auto& misuse = edit->project.pluginData.at("test_general_misuse");
    EXPECT_EQ(misuse.at("results"),
        "state=1 media=1 reentry=0 inner=0 bogus=-1,-1,0 handle=1 late=1 big=1 negative=1 layer=1");
    EXPECT_EQ(service->editMenus().size(), 2u);
    EXPECT_FALSE(edit->editLock().writerInside());

    // A scene-change handler that changes the scene itself runs once per change.
    {
        Edit::UpdateSection section(*edit);
        // The change is announced when the section closes at the end of this block, so the handler
        // has run by the checks below. It sets the tempo itself; a count above 1 would mean its
        // own change had called it again.
        section.notifyScene = true;
    }
    EXPECT_EQ(misuse.at("scene calls"), "1");
    EXPECT_FLOAT_EQ(scene().tempoBeatPerMinute, 121.0f);

    // An exception leaving the plug-in is the guard's error for the caller; the section
    // was closed first, so the project stays usable and what was done is one undo step.
    const size_t steps = undo.history()->steps.size();
    try {
        service->editMenuCallback(1);
        ADD_FAILURE() << "the plug-in's exception was lost";
    } catch (const System::Exception& e) {
        const std::string text = e.what();
        EXPECT_NE(text.find("callback() structured exception"), std::string::npos) << text;
        EXPECT_NE(text.find("test_general_throw.vtx2"), std::string::npos) << text;
    }
    EXPECT_FALSE(edit->editLock().writerInside());
    EXPECT_EQ(undo.history()->steps.size(), steps + 1);
    EXPECT_EQ(scene().getLayerSlot(3).objects.size(), 1u) << "the user's object is still there";
    undo.undo(*edit);
    // What the plug-in made before it threw was on layer 0, and the single undo takes it away.
    EXPECT_TRUE(scene().getLayerSlot(0).objects.empty());
}

// A crash or a hang inside an edit callback ends the program through the fault handler,
// which names the plug-in call and saves the work first.
TEST(CommonPluginFaultTest, ACrashOrHangInAnEditCallbackSavesTheWorkAndNamesThePlugin)
{
    struct Case {
        const char* plugin;
        const char* firstLine;
    };
    const Case cases[] = {
        { "test_general_crash.vtx2", "fatal fault: SIGSEGV at 0x" },
        { "test_general_hang.vtx2", "fatal fault: plug-in call did not return within " },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.plugin);
        TestSupport::TempFolder folder;
        const std::string appData = folder.file("appdata");
        const std::string backup = folder.file("backup");
        const std::string errors = folder.file("stderr.txt");
        fs::create_directories(appData);
        fs::create_directories(backup);
        TestSupport::ChildProcess host(VETREL2_RECOVERY_HOST,
            { "general-fault", std::string(VETREL2_TEST_PLUGINS) + "/" + c.plugin, appData, backup, "500" }, errors);
        ASSERT_TRUE(host.started());
        // The result is empty when the child has not ended within 40 seconds, which fails the test
        // instead of leaving it waiting on a hung program.
        const auto status = host.waitFor(std::chrono::seconds(40));
        ASSERT_TRUE(status) << "the program did not end in time";
        const std::string text = TestSupport::readFile(errors);
        EXPECT_EQ(text.find("survived"), std::string::npos) << text;
        const auto first = text.find(c.firstLine);
        ASSERT_NE(first, std::string::npos) << text;
        // Cuts out the one line, so the plug-in's name must stand on the fault line itself and not
        // somewhere later in the text. If no line end follows, substr() takes the rest.
        const std::string firstLine = text.substr(first, text.find('\n', first) - first);
        EXPECT_NE(firstLine.find("callback() of " + std::string(c.plugin)), std::string::npos) << firstLine;
        EXPECT_NE(text.find("[Place]\nPlugin::CommonPluginService::callEditSection()"), std::string::npos) << text;
        // The project with its object on layer 3 was saved before the end.
        const std::string recovered = TestSupport::readFile(appData + "/recover.vtp2");
        EXPECT_NE(recovered.find("layer=3"), std::string::npos) << recovered;
    }
}

} // namespace
