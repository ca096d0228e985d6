// Output plug-ins: the test plug-in libraries loaded and run through the host callbacks,
// and a plug-in's failure ending the export with a report.
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <sstream>

#include "OutputFileProbe.h"
#include "foundation/Exception.h"
#include "foundation/StringHelper.h"
#include "plugin/ExternalOutputFile.h"
#include "plugin/ExternalOutputPlugin.h"
#include "plugin/OutputService.h"
#include "support/GuiApplication.h"
#include "support/TempFolder.h"

using Plugin::ExternalOutputPlugin;
using Plugin::OutputFile;

namespace {

// Registering from a static initialiser puts the environment in place before the tests run. Google
// Test owns the object and deletes it, so nothing here may.
auto* const guiEnvironment = testing::AddGlobalTestEnvironment(new TestSupport::GuiApplicationEnvironment);

std::wstring pluginPath(const char* name) { return System::toWide(std::string(VETREL2_TEST_PLUGINS) + "/" + name); }

// Every frame a flat value of its number; every audio block 1470 samples.
class NumberedFrames : public Plugin::OutputFrameSource {
public:
    std::shared_ptr<Media::ImageBuffer> renderVideoFrame(int32_t frame, Media::PixelFormat format, bool) override
    {
        auto image = Media::ImageBuffer::create(format, 6, 3);
        // Each byte holds the frame number modulo 256, so scene frame 101 arrives as 101 in any
        // pixel format and the written text can show which frame was handed over.
        std::memset(image->pixels.data(), frame % 256, image->pixels.size());
        return image;
    }
    std::shared_ptr<Media::RawAudioBuffer> renderAudioFrame(int32_t, uint32_t tag) override
    {
        auto audio = std::make_shared<Media::RawAudioBuffer>();
        // One frame's worth at 44100 Hz and 30 frames per second; the three exported frames make
        // the 4410 samples expected in the written text.
        audio->samples = 1470;
        audio->formatTag = tag;
        audio->channels = 2;
        // Two channels take 2 × 2 bytes for tag 1 (16-bit PCM) and 2 × 4 for other tags, so a
        // block needs 5880 or 11760 bytes before rounding.
        audio->blockAlign = tag == 1 ? 4 : 8;
        audio->bytes.allocRounded(1470 * audio->blockAlign, 64);
        return audio;
    }
};

// The context's callbacks capture this and its caches pointer aims at a member, so the object must
// stay where it was built and outlive whatever uses the context. A copy would still call back into
// the original. The folder is declared before path because path is made from it.
struct PluginExport {
    TestSupport::TempFolder folder { "vetrel2-output-plugin" };
    std::string path = folder.file("out.txt");
    OutputFile::Caches caches;
    Plugin::OutputPlugin::Context context;
    OutputFile::SceneFormat scene;
    Plugin::OutputPlugin::SavePathRequest asked; // what the save dialog was opened with

    PluginExport()
    {
        scene.width = 6;
        scene.height = 3;
        scene.lastFrame = 299;
        // Both ends are included, so 100 to 102 gives three frames out of 300. The plug-in counts
        // from 0: its frame 0 is scene frame 100.
        scene.rangeStart = 100;
        scene.rangeEnd = 102;
        // Answers at once in place of a dialog, keeping the request for the test to inspect.
        context.askSavePath = [this](const Plugin::OutputPlugin::SavePathRequest& request) {
            asked = request;
            return System::toWide(path);
        };
        context.scene = [this] { return scene; };
        context.source = std::make_shared<NumberedFrames>();
        context.caches = &caches;
    }
    std::string written() const { return TestSupport::readFile(path); }
};

} // namespace

TEST(ExternalOutputPlugin, LibraryWritesThroughTheHostCallbacks)
{
    PluginExport run;
    ExternalOutputPlugin plugin(pluginPath("test_output_ok.vto2"));
    EXPECT_EQ(plugin.name(), L"Test output OK");
    EXPECT_EQ(plugin.getSettingText(), L"lines of OK");
    auto file = plugin.createOutputFile(run.context);
    ASSERT_TRUE(file);
    // The save dialog shows the plug-in's filter split into its text and pattern; with no
    // settings function the plug-in has no setting row.
    EXPECT_EQ(run.asked.title, L"Test output OK");
    EXPECT_EQ(run.asked.filter, L"Text File (*.txt)");
    EXPECT_EQ(run.asked.pattern, L"*.txt");
    EXPECT_EQ(run.asked.settingText, L"");
    EXPECT_FALSE(run.asked.changeSetting);
    EXPECT_TRUE(file->notify());
    ASSERT_TRUE(file->save());
    // Frames 100 to 102 of the scene as 24-bit rows; the unknown format and audio format 2
    // give zeros and no samples; the look-ahead set to (0, -3) became 1.
    EXPECT_EQ(run.written(),
        "size 6 3 rate 30/1 frames 3 audio 44100 2 4410\n"
        "bad 0 format2 0\n"
        "v 0 100 a 10\n"
        "v 1 101 a 10\n"
        "v 2 102 a 10\n");
    EXPECT_EQ(file->videoLookAhead(), 1);
    EXPECT_EQ(Plugin::OutputFileProbe::audioLookAhead(*file), 1);
    // Three frames were written, yet the value ends at 2, the zero-based number of the last one.
    EXPECT_EQ(file->progressDone.load(), 2);
}

TEST(ExternalOutputPlugin, FailureEndsTheExportWithAReport)
{
    PluginExport run;
    Plugin::OutputService::Shell shell;
    std::vector<std::string> errors;
    bool locked = false;
    shell.showError = [&](const std::string& text) { errors.push_back(text); };
    shell.setInputLock = [&](bool lock) { locked = lock; };
    bool tray = false;
    shell.notifyOutputComplete = [&] { tray = true; };
    // The copied callbacks still point into run, which is declared before the service and so is
    // destroyed after it. The same order keeps errors, locked and tray alive for the lambdas
    // above.
    shell.context = run.context;
    // The plug-in folder scan loads only what the trust check lets through.
    shell.isTrusted = [](const std::wstring& name) { return name == L"test_output_fail.vto2"; };
    Plugin::OutputService service(std::move(shell), nullptr, System::toWide(VETREL2_TEST_PLUGINS));
    // Ends the main loop run below; it has to be set before the export starts, or the loop would
    // have nothing here to stop it.
    service.onExportEnded = [] { Platform::Gui::MainLoop::quit(); };
    // A file that cannot be loaded is reported through showError instead of thrown, and adds no
    // entry to the list.
    service.registerPluginFile(pluginPath("missing.vto2"));
    ASSERT_EQ(service.plugins().size(), 5u);
    EXPECT_EQ(service.plugins()[4]->name(), L"Test output FAIL");
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("failed to register output plugin. [System::Exception]"), std::string::npos);
    service.outputFile(4);
    TestSupport::runMainLoop();
    ASSERT_EQ(errors.size(), 2u);
    EXPECT_NE(errors[1].find("output plugin failed."), std::string::npos) << errors[1];
    EXPECT_FALSE(locked);
    EXPECT_FALSE(tray);
    EXPECT_FALSE(service.isRunning());
}

namespace {

// Throws a standard exception, not the program's own type, so catching System::Exception below
// proves that the guard converted it.
bool throwingOutput(OUTPUT_INFO*) { throw std::runtime_error("broken writer"); }

} // namespace

TEST(ExternalOutputPlugin, ExceptionInPluginCodeIsCaughtAtTheGuard)
{
    PluginExport run;
    OUTPUT_PLUGIN_TABLE table {};
    table.flag = 1;
    table.name = L"Thrower";
    // Text and pattern are separated by a null; the literal's own terminator after the written one
    // closes the list with two nulls.
    table.file_filter = L"Any (*.*)\0*.*\0";
    table.information = L"thrower";
    table.func_output = throwingOutput;
    ExternalOutputPlugin plugin(&table);
    EXPECT_EQ(plugin.getSettingText(), L"");
    auto file = plugin.createOutputFile(run.context);
    try {
        file->save();
        FAIL() << "the guard must turn the exception into the program's error";
    } catch (const System::Exception& e) {
        EXPECT_NE(std::string(e.what()).find("table.func_output"), std::string::npos) << e.what();
    }
    // A null table is refused in the constructor, so no plug-in object comes into being without
    // one.
    EXPECT_THROW(ExternalOutputPlugin(static_cast<const OUTPUT_PLUGIN_TABLE*>(nullptr)), System::Exception);
}
