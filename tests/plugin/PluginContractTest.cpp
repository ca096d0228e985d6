// Plug-in libraries through the loading contract: a working input plug-in serves frames
// and audio, and broken ones (crash in a call, refused initialisation, missing export)
// are reported without stopping the program.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <stdexcept>
#include <string>

#include "ErrorOf.h"
#include "foundation/Exception.h"
#include "foundation/IniFile.h"
#include "foundation/StringHelper.h"
#include "media/AudioBlockBuffer.h"
#include "media/ImageBuffer.h"
#include "plugin/CallPlugin.h"
#include "plugin/ExternalInputPlugin.h"
#include "plugin/FatalFaultHandler.h"
#include "plugin/InputService.h"
#include "support/LogCapture.h"
#include "support/TempFolder.h"

using Plugin::ExternalInputPlugin;
using Plugin::InputService;

namespace {

// The plug-in folder comes from the build as a narrow string macro and is joined with one slash;
// the result is widened because ExternalInputPlugin takes a wide path.
std::wstring pluginPath(const char* name) { return System::toWide(std::string(VETREL2_TEST_PLUGINS) + "/" + name); }

using PluginTest::errorOf;

} // namespace

// Takes one plug-in from folder registration through opening, video and audio to unloading, then
// reads the log for what it wrote on the way.
TEST(PluginContract, WorkingInputPluginServesFramesAndAudio)
{
    TestSupport::LogCapture log;
    TestSupport::TempFolder folder;
    // The clip holds a single byte, so the pixel and sample values expected below come from the
    // plug-in and not from the file's content.
    const std::wstring movie = System::toWide(folder.write("clip.vtt", "x"));
    {
        // The inner scope ends the service before the log is checked, since the "uninitialized"
        // line is expected from the unloading. The store is declared first so that it outlives the
        // service that was given it.
        System::IniFile store;
        InputService service(store, {});
        service.registerPluginFolder(System::toWide(VETREL2_TEST_PLUGINS), [](const std::wstring&) { return true; });
        service.updateExtTypeList();
        EXPECT_TRUE(service.isVideoExtension(L"vtt"));
        EXPECT_TRUE(service.isAudioExtension(L"vtt"));
        EXPECT_FALSE(service.isImageExtension(L"vtt")); // plug-ins never handle still-image types

        const auto file = service.getInputFile(movie, InputService::kindVideo);
        ASSERT_TRUE(file);
        EXPECT_EQ(System::toNarrow(file->reader->name()), "Test Input");
        EXPECT_EQ(file->frameCount, 10);
        EXPECT_EQ(file->pixelFormat, Media::PixelFormat::bgrx8Unorm);
        // Frame 6 at 0.2 s fits 30 frames a second. At that rate 5.0 s would be frame 150, which
        // is held to the last of the 10 frames, 9.
        EXPECT_EQ(file->timeToFrame(0.2), 6);
        EXPECT_EQ(file->timeToFrame(5.0), 9);
        const auto frame = file->readVideo(7);
        ASSERT_EQ(frame->width, 5u);
        ASSERT_EQ(frame->height, 3u);
        for (uint32_t y = 0; y < 3; ++y)
            for (uint32_t x = 0; x < 5; ++x) {
                // Each pixel is four bytes. The first carries the frame number asked for, the
                // second the column and the third the row, so a wrong frame, a shifted column or a
                // flipped image each fails a different check.
                const uint8_t* p = frame->row(y) + x * 4;
                EXPECT_EQ(p[0], 7);
                EXPECT_EQ(p[1], x);
                EXPECT_EQ(p[2], y) << "rows must come out top row first";
            }

        const auto audio = service.getInputFile(movie, InputService::kindAudio);
        ASSERT_TRUE(audio);
        EXPECT_EQ(audio->sampleRate, 8000);
        const auto block = audio->readAudio(1);
        ASSERT_TRUE(block);
        // The expected value is the 16-bit sample 8000 scaled to a float, about 0.2441; the
        // tolerance is roughly three 16-bit steps.
        EXPECT_NEAR(block->left()[0], 8000.0f / 32768.0f, 1e-4);
        // The second block ends past the file's 16000 samples: the rest stays silent.
        EXPECT_EQ(audio->readAudio(2)->left()[0], 0.0f);
    }
    EXPECT_TRUE(log.contains("PLUGIN", "logger ready"));
    EXPECT_TRUE(log.contains("INFO", "host version ok"));
    // The handle outlives the plug-in's own unloading.
    EXPECT_TRUE(log.contains("WARN", "uninitialized"));
    // Other plug-ins in the folder load too, so the lines are searched for one whose source is
    // this plug-in's file name; a single match is enough.
    bool sourceNamed = false;
    for (const auto& line : log.lines())
        sourceNamed |= line.function == "Plugin::test_input_ok.vti2";
    EXPECT_TRUE(sourceNamed);
}

TEST(PluginContract, BrokenPluginsAreReportedAndTheOthersLoad)
{
    TestSupport::LogCapture log;
    std::vector<std::string> shown;
    System::IniFile store;
    // Registration errors arrive through this callback. The list it fills is declared before the
    // service, so the captured reference stays valid for the service's whole life.
    InputService service(store, { [&](const std::string& text) { shown.push_back(text); } });
    service.registerPluginFolder(System::toWide(VETREL2_TEST_PLUGINS), [](const std::wstring&) { return true; });
    std::vector<std::string> names;
    for (const auto& reader : service.readers())
        names.push_back(System::toNarrow(reader->information()));
    // Built-in readers first, then the plug-ins that loaded, in file-name order.
    EXPECT_EQ(names,
        (std::vector<std::string> {
            "", "", "", "", "Test Input CRASH", "Test Input HANG", "Test Input HANG_MASKED", "Test Input OK" }));
    // The folder holds six libraries: four appear in the reader list above, and the other two give
    // one message each. The messages follow file-name order, so the library without a table comes
    // before the one that refuses.
    ASSERT_EQ(shown.size(), 2u);
    // Searching backwards from position 0 can match only at the start, which makes this a prefix
    // test.
    EXPECT_EQ(shown[0].rfind("failed to register input plugin. [System::Exception]\n\n", 0), 0u) << shown[0];
    EXPECT_NE(shown[0].find("dlsym"), std::string::npos) << shown[0]; // test_input_no_table
    EXPECT_NE(shown[1].find("initialize plugin failed"), std::string::npos) << shown[1];
    EXPECT_NE(
        shown[1].find("Plugin: " + std::string(VETREL2_TEST_PLUGINS) + "/test_input_refuse.vti2"), std::string::npos);
}

TEST(PluginContract, UntrustedPluginsAreNotLoaded)
{
    System::IniFile store;
    std::vector<std::wstring> asked;
    InputService service(store, {});
    // The callback is given the bare file name, without its folder, and its answer decides whether
    // that library is loaded.
    service.registerPluginFolder(System::toWide(VETREL2_TEST_PLUGINS), [&](const std::wstring& name) {
        asked.push_back(name);
        return false;
    });
    EXPECT_EQ(service.readers().size(), 4u); // the built-in ones
    // Each library is asked about once, in file-name order, including the two that could not be
    // registered even if accepted.
    EXPECT_EQ(asked,
        (std::vector<std::wstring> { L"test_input_crash.vti2", L"test_input_hang.vti2", L"test_input_hang_masked.vti2",
            L"test_input_no_table.vti2", L"test_input_ok.vti2", L"test_input_refuse.vti2" }));
}

TEST(PluginContract, LoadFailuresNameTheirCall)
{
    // Loading happens in the constructor, so creating the object is enough to fail; the message
    // must name both the system call and the constructor.
    const std::string missing = errorOf([] { ExternalInputPlugin plugin(pluginPath("not-there.vti2")); });
    EXPECT_NE(missing.find("dlopen"), std::string::npos) << missing;
    EXPECT_NE(missing.find("Plugin::ExternalInputPlugin::ExternalInputPlugin"), std::string::npos);
    // A bare name is a file in the current folder, never a library of the system.
    const std::string bare = errorOf([] { ExternalInputPlugin plugin(L"libm.so.6"); });
    // Given a name without a slash, dlopen searches the system's library folders and would find
    // the maths library there. Failure therefore shows that the name did not reach it in that
    // form.
    EXPECT_NE(bare.find("dlopen"), std::string::npos) << bare;
    // The cast selects the constructor that takes a plug-in table instead of a path.
    const std::string nullTable
        = errorOf([] { ExternalInputPlugin plugin(static_cast<const INPUT_PLUGIN_TABLE*>(nullptr)); });
    EXPECT_FALSE(nullTable.empty());
}

TEST(PluginGuard, ExceptionsLeavingACallBecomeTheGuardError)
{
    // A null plugin means the guard was given no library path; the message must then end with the
    // place and have no plug-in section.
    struct Case {
        const wchar_t* plugin;
        const char* expectedTail;
    };
    const Case cases[] = {
        { L"/plugins/sample.vti2", "\n\n[Plugin]\n/plugins/sample.vti2" },
        { nullptr, "[Place]\nHost::place()" },
    };
    for (const Case& c : cases) {
        const std::string text = errorOf([&] {
            Plugin::callPlugin<int>(
                []() -> int { throw std::runtime_error("inside"); }, "table.func_open", "Host::place", c.plugin);
        });
        EXPECT_NE(text.find("table.func_open() structured exception"), std::string::npos) << text;
        EXPECT_NE(text.find("Code: 0xE06D7363"), std::string::npos) << text;
        EXPECT_NE(text.find("Module: unknown"), std::string::npos) << text;
        // Only the end is compared, which also proves that nothing follows the plug-in section or,
        // without one, the place.
        EXPECT_EQ(text.substr(text.size() - std::strlen(c.expectedTail)), c.expectedTail) << text;
        if (!c.plugin) {
            EXPECT_EQ(text.find("[Plugin]"), std::string::npos);
        }
    }
    // An empty function is the exception to the conversion above: its bad_function_call reaches
    // the caller unchanged.
    EXPECT_THROW(Plugin::callPlugin<void>(std::function<void()>(), "label", "place", nullptr), std::bad_function_call);
    EXPECT_EQ(Plugin::callPlugin<int>([] { return 42; }, "label", "place", nullptr), 42);
}

TEST(PluginGuardDeathTest, MemoryFaultInAPluginIsReportedWithItsModuleThenRecoveryRunsOnce)
{
    // In this style the child process runs the test again from its start instead of continuing
    // from a fork, so the folder and clip below are created in the child as well.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    TestSupport::TempFolder folder;
    const std::wstring movie = System::toWide(folder.write("clip.vtt", "x"));
    // The block runs in the child, so the fault handler is never installed in the test process
    // itself. The child must die and its error output must match in this order: the fault line,
    // the recovery callback's text, then the full error with module and place. If readVideo
    // returned, the block would run to its end and the test would fail because nothing died.
    EXPECT_DEATH(
        {
            Plugin::FatalFaultHandler::install();
            Plugin::FatalFaultHandler::setRecoveryCallback([] { std::fputs("recovery ran\n", stderr); });
            ExternalInputPlugin plugin(pluginPath("test_input_crash.vti2"));
            auto file = plugin.open(movie, 0);
            if (file)
                file->readVideo(0);
            std::fputs("survived\n", stderr);
        },
        "fatal fault: SIGSEGV at 0x[0-9a-f]+ in test_input_crash\\.vti2 inside table\\.func_read_video\\(\\) of "
        "Test Input CRASH.*recovery ran.*"
        "table\\.func_read_video\\(\\) structured exception.*Module: test_input_crash\\.vti2.*"
        "\\[Place\\].Plugin::ExternalInputPlugin::ExternalInputFile::readVideo.*Test Input CRASH");
}
