// A plug-in call that never returns: an input plug-in's open that loops, on a render
// worker (whose frame holds the edit lock shared, so that the next edit waits for it on
// the main thread) and on the main thread. The watch ends the call once it has run past
// its limit, as a fault: the report names the call, the work is saved first, and the
// program ends instead of hanging for good; also when the plug-in blocks every signal on
// its thread, so that the thread cannot be stopped.
#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <dlfcn.h>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>
#include <unistd.h>

#include "builtin/input/MovieFileInput.h"
#include "edit/EditLock.h"
#include "edit/EditLockProbe.h"
#include "edit/EditService.h"
#include "edit/EffectManager.h"
#include "edit/Object.h"
#include "edit/Scene.h"
#include "effect/output/BasicOutput.h"
#include "foundation/FileName.h"
#include "foundation/IniFile.h"
#include "foundation/StringHelper.h"
#include "plugin/ExternalInputPlugin.h"
#include "plugin/ExternalOutputFile.h"
#include "plugin/ExternalOutputPlugin.h"
#include "plugin/FatalFaultHandler.h"
#include "plugin/InputService.h"
#include "plugin/InputServiceAccess.h"
#include "plugin/ProgramWatch.h"
#include "render/RenderHarness.h"
#include "support/TempFolder.h"

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

constexpr auto limit = 500ms;
const std::string hangPlugin = std::string(VETREL2_TEST_PLUGINS) + "/test_input_hang.vti2";
const std::string maskedHangPlugin = std::string(VETREL2_TEST_PLUGINS) + "/test_input_hang_masked.vti2";

std::string expanded(const wchar_t* path)
{
    std::wstring name = path;
    System::FileName::expandVariable(name);
    return System::toNarrow(name);
}

// Waits in the child until the plug-in's open has begun; a child that never gets there
// says so and ends, so that the test fails instead of waiting.
void awaitOpening(const std::string& plugin)
{
    void* library = dlopen(plugin.c_str(), RTLD_NOW | RTLD_NOLOAD);
    auto opening = library ? reinterpret_cast<int (*)()>(dlsym(library, "TestInputOpening")) : nullptr;
    const auto end = std::chrono::steady_clock::now() + 60s;
    while (!opening || !opening()) {
        if (std::chrono::steady_clock::now() > end) {
            std::fputs("the plug-in's open never began\n", stderr);
            ::_exit(2);
        }
        std::this_thread::sleep_for(10ms);
    }
}

class HungPluginCallTest : public RenderTest::RenderGpuTest {
protected:
    void SetUp() override
    {
        RenderTest::RenderGpuTest::SetUp();
        GTEST_FLAG_SET(death_test_style, "threadsafe");
        removeKeptWork();
    }
    void TearDown() override
    {
        removeKeptWork(); // a later test's start would be offered it
        RenderTest::RenderGpuTest::TearDown();
    }

    void removeKeptWork()
    {
        fs::remove(recoverFile);
        if (fs::is_directory(backupFolder))
            for (const auto& entry : fs::directory_iterator(backupFolder))
                if (entry.path().filename().string().rfind("ExceptionBackup_", 0) == 0)
                    fs::remove(entry.path());
    }

    // The real input service with the looping reader, the render worker over a project
    // whose object on layer 3 shows a movie of that reader, and the watch; then what the
    // thread does ends only through the watch.
    [[noreturn]] void hangOn(const std::string& plugin, bool renderWorker)
    {
        // A child the watch never ends fails the case instead of waiting for good: the
        // alarm reaches a thread that does not block it, wherever the hung one is stuck.
        ::alarm(90);
        Plugin::FatalFaultHandler::install();
        Plugin::FatalFaultHandler::setRecoveryCallback(&Edit::EditService::recoverFromFatalFault);
        System::IniFile store;
        Plugin::InputService input(store, {});
        input.registerPluginFile(System::toWide(plugin));
        input.updateExtTypeList();
        RenderTest::RenderHarness harness(32, 16, std::make_shared<Plugin::InputServiceAccess>(input));
        harness.change([&](Edit::Scene& scene) {
            auto object = scene.addObject(3, 0, 29);
            auto movie = std::make_shared<Effect::MovieFileInput>();
            movie->assignFile(System::toWide(movieFile));
            object->effects.push_back(movie);
            object->effects.push_back(std::make_shared<Effect::VideoOutput>());
            for (auto& effect : object->effects)
                Edit::EffectManager::resizeItemValues(*effect, object->sectionCount());
        });
        const Plugin::ProgramWatch watch(limit);
        if (renderWorker) {
            harness.worker().requestRenderingFrame(
                Render::RenderTaskType::mainPreview, 0, 0, [](int, Media::RenderBuffer&, Anchor::AnchorSink*) {});
            awaitOpening(plugin);
            if (Edit::EditLockProbe::readers(harness.edit().editLock()) == 0) {
                std::fputs("the frame holds no share of the edit lock: the case is not the user's\n", stderr);
                ::_exit(4);
            }
            // The next edit: it waits for the frame's hold on the edit lock.
            harness.change([](Edit::Scene& scene) { scene.addObject(5, 0, 9); });
            std::fputs("the edit went through\n", stderr);
        } else {
            // What a click on the object asks of the input service.
            input.getInputFile(System::toWide(movieFile), Plugin::InputService::kindVideo);
            std::fputs("the open returned\n", stderr);
        }
        // Only the watch may end this process: one still alive a minute on says so.
        std::this_thread::sleep_for(60s);
        std::fputs("survived\n", stderr);
        ::_exit(0);
    }

    TestSupport::TempFolder folder;
    std::string movieFile = folder.write("stuck.vth", "x");
    std::string recoverFile = expanded(L"%AppData%/recover.vtp2");
    std::string backupFolder = expanded(L"%Backup%");
};

TEST_F(HungPluginCallTest, ALoopingOpenOnAnyThreadIsEndedWithTheWorkSaved)
{
#if defined(__SANITIZE_ADDRESS__)
    // The handler's copy of the process has only the hung thread; the sanitizer's
    // allocator, unlike the C library's, may stay locked by a thread the copy lacks.
    GTEST_SKIP() << "the address sanitizer's allocator is not usable in the fault handler's copy of the process";
#endif
    struct Case {
        const std::string& plugin;
        bool renderWorker;
        const char* said;
    };
    const Case cases[] = {
        { hangPlugin, true,
            "fatal fault: plug-in call did not return within [0-9]+ ms, stopped inside table.func_open\\(\\) of Test "
            "Input HANG" },
        { hangPlugin, false,
            "fatal fault: plug-in call did not return within [0-9]+ ms, stopped inside table.func_open\\(\\) of Test "
            "Input HANG" },
        // The thread takes no signal: the watch saves the work and ends the program itself.
        { maskedHangPlugin, true,
            "fatal fault: plug-in call did not return within [0-9]+ ms, still inside table.func_open\\(\\) of Test "
            "Input HANG_MASKED; its thread took no signal" },
        { maskedHangPlugin, false,
            "fatal fault: plug-in call did not return within [0-9]+ ms, still inside table.func_open\\(\\) of Test "
            "Input HANG_MASKED; its thread took no signal" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.plugin + (c.renderWorker ? " on a render worker" : " on the main thread"));
        removeKeptWork();
        // The child keeps this process's settings folder, where its work is kept.
        setenv("VETREL2_KEEP_XDG", "1", 1);
        EXPECT_EXIT(hangOn(c.plugin, c.renderWorker), testing::KilledBySignal(SIGABRT), c.said);
        unsetenv("VETREL2_KEEP_XDG");
        // The project as it was when the call was ended, with the object whose movie
        // would not open.
        const std::string recovered = TestSupport::readFile(recoverFile);
        EXPECT_NE(recovered.find("layer=3"), std::string::npos) << recovered;
        EXPECT_NE(recovered.find("stuck.vth"), std::string::npos) << recovered;
    }
}

// A reader's settings dialog is the plug-in's own code waiting on the user, for as long as
// the user likes: it is not taken for hung.
TEST(HungPluginCallWatch, ASettingsDialogKeptOpenIsNotTakenForHung)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            Plugin::FatalFaultHandler::install();
            Plugin::ExternalInputPlugin reader(System::toWide(hangPlugin));
            const Plugin::ProgramWatch watch(limit);
            reader.showSetting(nullptr); // open four times the limit
            std::fputs("the dialog was closed\n", stderr);
            ::_exit(0);
        },
        testing::ExitedWithCode(0), "the dialog was closed");
}

// Frames that take their time to come, as those of a long, heavy scene do: the writer's
// output call then runs far longer than the limit, but in the host's code, not its own.
class SlowFrames : public Plugin::OutputFrameSource {
public:
    std::shared_ptr<Media::ImageBuffer> renderVideoFrame(int32_t, Media::PixelFormat format, bool) override
    {
        std::this_thread::sleep_for(limit / 2);
        return Media::ImageBuffer::create(format, 6, 3);
    }
    std::shared_ptr<Media::RawAudioBuffer> renderAudioFrame(int32_t, uint32_t tag) override
    {
        auto audio = std::make_shared<Media::RawAudioBuffer>();
        audio->formatTag = tag;
        audio->channels = 2;
        audio->blockAlign = tag == 1 ? 4 : 8;
        return audio;
    }
};

// An export through a writer whose frames come slowly runs to its end; a writer that loops
// in its own code is ended like any hung call.
TEST(HungPluginCallWatch, AWriterIsEndedOnlyForTimeInItsOwnCode)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    struct Case {
        const char* writer;
        std::function<bool(int)> status;
        const char* said;
    };
    const Case cases[] = {
        { "test_output_ok.vto2", testing::ExitedWithCode(0), "all six frames exported" },
        { "test_output_hang.vto2", testing::KilledBySignal(SIGABRT),
            "fatal fault: plug-in call did not return within [0-9]+ ms, stopped inside table.func_output\\(\\) of "
            "test output plug-in HANG" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.writer);
        EXPECT_EXIT(
            {
                Plugin::FatalFaultHandler::install();
                TestSupport::TempFolder folder;
                const std::string path = folder.file("out.txt");
                Plugin::OutputFile::Caches caches;
                Plugin::OutputPlugin::Context context;
                Plugin::OutputFile::SceneFormat scene;
                scene.width = 6;
                scene.height = 3;
                scene.lastFrame = 5;
                context.askSavePath
                    = [&](const Plugin::OutputPlugin::SavePathRequest&) { return System::toWide(path); };
                context.scene = [&] { return scene; };
                context.source = std::make_shared<SlowFrames>();
                context.caches = &caches;
                Plugin::ExternalOutputPlugin plugin(System::toWide(std::string(VETREL2_TEST_PLUGINS) + "/" + c.writer));
                auto file = plugin.createOutputFile(context);
                const Plugin::ProgramWatch watch(limit);
                const bool saved = file && file->save();
                // The writer notes each frame it was given.
                const bool whole = TestSupport::readFile(path).find("\nv 5 ") != std::string::npos;
                std::fputs(saved && whole ? "all six frames exported\n" : "the export was cut\n", stderr);
                ::_exit(saved && whole ? 0 : 1);
            },
            c.status, c.said);
    }
}

} // namespace
