// The export run: writers through the output service on the "OutputFileWorker" thread,
// with the shell's input lock, footer, abort question and completion notice, and a
// scene exported through the real video render workers.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <functional>
#include <future>
#include <string>
#include <vector>

#include <unistd.h>

#include "AviTestReader.h"
#include "FlatFrames.h"
#include "foundation/Exception.h"
#include "foundation/IniFile.h"
#include "plugin/AviFileSave.h"
#include "plugin/AviFileSaveFile.h"
#include "plugin/OutputService.h"
#include "plugin/RenderFrameSource.h"
#include "render/RenderHarness.h"
#include "script/ScriptExportState.h"
#include "support/ChildProcess.h"
#include "support/GuiApplication.h"
#include "support/TempFolder.h"

using Plugin::OutputFile;
using Plugin::OutputService;
using TestSupport::AviTestReader;

namespace {

auto* const guiEnvironment = testing::AddGlobalTestEnvironment(new TestSupport::GuiApplicationEnvironment);

using PluginTest::FlatFrames;

// What the shell was told, in order.
struct ShellLog {
    std::vector<std::string> events;
    std::wstring lastDetail;
};

struct ServiceRun {
    TestSupport::TempFolder folder { "vetrel2-output" };
    std::shared_ptr<FlatFrames> frames = std::make_shared<FlatFrames>();
    ShellLog log;
    std::string path = folder.file("export.avi");
    bool cancelDialog = false;
    bool answerAbort = true;
    // What the user does in the save dialog before choosing the file.
    std::function<void(const Plugin::OutputPlugin::SavePathRequest&)> inDialog;
    OutputFile::SceneFormat scene;
    std::unique_ptr<OutputService> service;

    ServiceRun(int32_t frameCount = 20)
    {
        scene.width = 16;
        scene.height = 8;
        scene.lastFrame = frameCount - 1;
        OutputService::Shell shell;
        shell.setInputLock = [this](bool locked) { log.events.push_back(locked ? "lock" : "unlock"); };
        shell.setStatus = [this](const std::wstring& status, const std::wstring& detail, float) {
            log.events.push_back(status.empty() ? "status cleared" : "status");
            log.lastDetail = detail;
        };
        shell.notifyOutputComplete = [this] { log.events.push_back("tray"); };
        shell.showError = [this](const std::string& text) { log.events.push_back("error: " + text); };
        shell.askAbort = [this](const std::wstring&) {
            log.events.push_back("ask abort");
            return answerAbort;
        };
        shell.context.askSavePath = [this](const Plugin::OutputPlugin::SavePathRequest& request) {
            log.events.push_back("dialog " + System::toNarrow(request.filter));
            if (inDialog)
                inDialog(request);
            return cancelDialog ? std::wstring() : System::toWide(path);
        };
        shell.context.scene = [this] { return scene; };
        shell.context.source = frames;
        service = std::make_unique<OutputService>(std::move(shell), nullptr);
        service->onExportEnded = [] { Platform::Gui::MainLoop::quit(); };
    }
    bool has(const std::string& event) const
    {
        return std::find(log.events.begin(), log.events.end(), event) != log.events.end();
    }
};

} // namespace

TEST(OutputService, RegistersTheAviWriterWithItsSettings)
{
    ServiceRun run;
    ASSERT_EQ(run.service->plugins().size(), 4u);
    // Each export menu entry opens the save dialog with its writer's filter; cancelled,
    // no export starts.
    std::vector<Plugin::OutputPlugin::SavePathRequest> asked;
    run.inDialog = [&](const Plugin::OutputPlugin::SavePathRequest& request) { asked.push_back(request); };
    run.cancelDialog = true;
    for (int i = 0; i < 4; ++i)
        run.service->outputFile(i);
    EXPECT_FALSE(run.service->isRunning());
    ASSERT_EQ(asked.size(), 4u);
    std::vector<std::wstring> filters;
    for (const auto& request : asked)
        filters.push_back(request.filter);
    EXPECT_EQ(filters,
        (std::vector<std::wstring> {
            L"AVI File (*.avi)", L"PNG File (*.png)", L"JPEG File (*.jpg;*.jpeg)", L"Image File (*.png;*.jpg)" }));
    auto& avi = *run.service->plugins()[0];
    EXPECT_EQ(avi.name(), L"AVIファイル出力");
    EXPECT_EQ(asked[0].title, L"AVIファイル出力");
    EXPECT_EQ(asked[0].pattern, L"*.avi");
    EXPECT_EQ(avi.getSettingText(), L"Video: RGB24bit / Audio: PCM16bit");
    // The AVI writer has settings: its dialog offers them in the setting row, after the
    // export's size, rate and length.
    EXPECT_EQ(asked[0].settingText, L"16x8 / 30fps / 44.1khz / 00:00.66 / Video: RGB24bit / Audio: PCM16bit");
    EXPECT_TRUE(asked[0].changeSetting);
    EXPECT_EQ(avi.sectionName(), "Output.AVIファイル出力");
    run.scene.rangeStart = 100;
    run.scene.rangeEnd = 50000;
    run.scene.lastFrame = 299;
    EXPECT_EQ(avi.getOutputInfoText(run.scene), L"16x8 / 30fps / 44.1khz / 00:06.66(選択範囲) / ");
    EXPECT_THROW(run.service->outputFile(4), System::Exception);
    EXPECT_THROW(run.service->outputFile(-1), System::Exception);
    // A still-image writer shows only the size.
    EXPECT_EQ(run.service->plugins()[1]->getOutputInfoText(run.scene), L"16x8 / ");
}

TEST(OutputService, AviSettingsComeFromTheStoreAndTheDialogOffersOnlyItsEntries)
{
    System::IniFile store;
    store.loadMemory("[Output.AVIファイル出力]\r\nVideoType=RGBA64bit(HF64)\r\nAudioType=PCM(float)32bit\r\n");
    auto avi = std::make_shared<Plugin::AviFileSave>();
    avi->onInitialize(avi->sectionName(), &store);
    EXPECT_EQ(avi->getSettingText(), L"Video: RGBA64bit(HF64) / Audio: PCM(float)32bit");
    std::wstring offered;
    avi->setSettingDialog(
        [&](const std::vector<std::wstring>&, std::wstring& video, const std::vector<std::wstring>&, std::wstring&) {
            offered = video;
            return false;
        });
    avi->showSetting();
    EXPECT_EQ(offered, L"RGB24bit");
    EXPECT_EQ(avi->videoType.get(), L"RGBA64bit(HF64)") << "cancel keeps the stored value";
    avi->setSettingDialog([&](const std::vector<std::wstring>& entries, std::wstring& video,
                              const std::vector<std::wstring>&, std::wstring& audio) {
        video = entries[2];
        audio = L"PCM16bit";
        return true;
    });
    avi->showSetting();
    avi->saveSettings();
    EXPECT_EQ(store.getValue("Output.AVIファイル出力", "VideoType").text, "YUY2");
}

TEST(OutputService, ExportRunsOnItsWorkerAndEndsWithTheNotice)
{
    ServiceRun run;
    std::atomic<bool> onWorker { true };
    std::atomic<bool> scriptsSawTheExport { true };
    run.frames->onFrame = [&](int32_t) {
        // Frames are fetched on the export caches' worker, never on the main thread.
        if (Platform::Gui::MainLoop::isMainThread())
            onWorker = false;
        if (!Plugin::ScriptExportState::saving())
            scriptsSawTheExport = false;
    };
    run.service->outputFile(0);
    EXPECT_TRUE(run.service->isRunning());
    TestSupport::runMainLoop();
    EXPECT_FALSE(run.service->isRunning());
    EXPECT_TRUE(onWorker);
    EXPECT_TRUE(scriptsSawTheExport);
    EXPECT_FALSE(Plugin::ScriptExportState::saving());
    std::vector<std::string> expected { "dialog AVI File (*.avi)", "lock", "status", "status cleared", "unlock",
        "tray" };
    std::vector<std::string> got;
    for (auto& e : run.log.events)
        if (got.empty() || got.back() != e || e != "status")
            got.push_back(e);
    EXPECT_EQ(got, expected);
    AviTestReader avi(TestSupport::readFile(run.path));
    ASSERT_TRUE(avi.ok());
    auto chunks = avi.streamChunks("00db");
    ASSERT_EQ(chunks.size(), 20u);
    for (size_t f = 0; f < chunks.size(); ++f)
        EXPECT_EQ(uint8_t(avi.data(*chunks[f])[0]), uint8_t(f));
}

// The AVI writer's save dialog carries its setting row: the button opens the writer's
// settings, and the file then holds the chosen video and audio types.
TEST(OutputService, TheAviSaveDialogsSettingButtonChoosesTheTypesTheFileHolds)
{
    if (::access("/usr/bin/ffprobe", X_OK) != 0)
        GTEST_SKIP() << "ffprobe not installed (scripts/setup-deps installs it)";
    struct Case {
        const wchar_t* video; // chosen in the settings; null: the button is not pressed
        const wchar_t* audio;
        std::string probed; // video codec, pixel format, audio codec as ffprobe names them
    };
    const Case cases[] = {
        { nullptr, nullptr, "rawvideo,bgr24\npcm_s16le" },
        { L"YUY2", L"PCM(float)32bit", "rawvideo,yuyv422\npcm_f32le" },
        { L"RGBA32bit", L"PCM16bit", "rawvideo,bgra\npcm_s16le" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.video ? System::toNarrow(c.video) : "defaults");
        ServiceRun run;
        auto* avi = dynamic_cast<Plugin::AviFileSave*>(run.service->plugins()[0].get());
        ASSERT_TRUE(avi);
        avi->setSettingDialog([&](const std::vector<std::wstring>& videoEntries, std::wstring& video,
                                  const std::vector<std::wstring>& audioEntries, std::wstring& audio) {
            EXPECT_NE(std::find(videoEntries.begin(), videoEntries.end(), c.video), videoEntries.end());
            EXPECT_NE(std::find(audioEntries.begin(), audioEntries.end(), c.audio), audioEntries.end());
            video = c.video;
            audio = c.audio;
            return true;
        });
        std::vector<std::wstring> rowTexts;
        run.inDialog = [&](const Plugin::OutputPlugin::SavePathRequest& request) {
            rowTexts.push_back(request.settingText);
            ASSERT_TRUE(request.changeSetting) << "a writer with settings offers its button";
            if (c.video)
                rowTexts.push_back(request.changeSetting());
        };
        run.service->outputFile(0);
        TestSupport::runMainLoop();
        ASSERT_FALSE(rowTexts.empty());
        EXPECT_EQ(rowTexts.front(), L"16x8 / 30fps / 44.1khz / 00:00.66 / Video: RGB24bit / Audio: PCM16bit");
        if (c.video) {
            EXPECT_EQ(rowTexts.back(), std::wstring(L"Video: ") + c.video + L" / Audio: " + c.audio);
        }

        const std::string out = run.folder.file("probe.txt");
        TestSupport::ChildProcess probe("/usr/bin/ffprobe",
            { "-v", "error", "-show_entries", "stream=codec_name,pix_fmt", "-of", "csv=p=0", run.path }, out);
        const auto status = probe.waitFor(std::chrono::seconds(60));
        ASSERT_TRUE(status);
        EXPECT_EQ(*status, 0);
        std::string probed = TestSupport::readFile(out);
        // Audio streams have no pixel format: ffprobe leaves its field empty.
        for (size_t at = probed.find(",\n"); at != std::string::npos; at = probed.find(",\n"))
            probed.erase(at, 1);
        while (!probed.empty() && probed.back() == '\n')
            probed.pop_back();
        EXPECT_EQ(probed, c.probed);
    }
}

TEST(OutputService, TheImageWritersOfferTheirSettingsInTheDialogToo)
{
    // Every built-in writer has settings: each dialog gets a row whose button works.
    ServiceRun run;
    run.cancelDialog = true;
    std::vector<std::wstring> texts;
    run.inDialog = [&](const Plugin::OutputPlugin::SavePathRequest& request) {
        texts.push_back(request.settingText);
        EXPECT_TRUE(request.changeSetting);
    };
    for (int index = 1; index < 4; ++index)
        run.service->outputFile(index);
    EXPECT_EQ(texts.size(), 3u);
    for (const std::wstring& text : texts)
        EXPECT_EQ(text.rfind(L"16x8 / ", 0), 0u) << System::toNarrow(text);
}

TEST(OutputService, CancelledDialogLeavesTheServiceIdle)
{
    ServiceRun run;
    run.cancelDialog = true;
    run.service->outputFile(0);
    EXPECT_FALSE(run.service->isRunning());
    EXPECT_EQ(run.log.events, std::vector<std::string> { "dialog AVI File (*.avi)" });
}

TEST(OutputService, AbortEndsWithAShorterFileAndNoNotice)
{
    ServiceRun run(200);
    run.frames->onFrame = [&](int32_t frame) {
        if (frame == 5)
            Platform::Gui::MainLoop::send([&] { run.service->confirmAbort(); });
    };
    run.service->outputFile(0);
    TestSupport::runMainLoop();
    EXPECT_TRUE(run.has("ask abort"));
    EXPECT_FALSE(run.has("tray"));
    EXPECT_TRUE(run.has("unlock"));
    AviTestReader avi(TestSupport::readFile(run.path));
    ASSERT_TRUE(avi.ok());
    // Frame 5 renders while the writer is still up to two frames behind (frames in flight).
    EXPECT_GE(avi.streamChunks("00db").size(), 6u - Plugin::AviFileSaveFile::defaultFramesInFlight / 2 - 1);
    EXPECT_LT(avi.streamChunks("00db").size(), 200u);
}

// The program ending during an export: no question, the worker has ended when the call
// returns (the frames' source may go next), and the file is a valid shorter one.
TEST(OutputService, AbortAndWaitEndsTheExportBeforeReturning)
{
    ServiceRun run(200);
    std::promise<void> fifth;
    std::atomic<bool> framesAfterReturn { false };
    std::atomic<bool> returned { false };
    run.frames->onFrame = [&](int32_t frame) {
        if (returned)
            framesAfterReturn = true;
        if (frame == 5)
            fifth.set_value();
    };
    run.service->outputFile(0);
    fifth.get_future().wait();
    run.service->abortAndWait();
    returned = true;
    EXPECT_FALSE(run.service->isRunning());
    EXPECT_FALSE(run.has("ask abort"));
    EXPECT_FALSE(run.has("tray"));
    EXPECT_TRUE(run.has("unlock"));
    run.service.reset();
    EXPECT_FALSE(framesAfterReturn);
    // The export's end still reaches the main loop, as a posted task; left queued, it
    // would end the next loop that runs before that loop's own work.
    TestSupport::runMainLoop(std::chrono::seconds(5));
    AviTestReader avi(TestSupport::readFile(run.path));
    ASSERT_TRUE(avi.ok());
    EXPECT_LT(avi.streamChunks("00db").size(), 200u);
}

TEST(OutputService, FailedSaveIsReportedAndTheMenusComeBack)
{
    ServiceRun run(150);
    run.folder.write("export.avi", "old");
    // 150 frames past a 1-byte part limit need more parts than the super index holds.
    struct TinyParts : Plugin::AviFileSave {
        std::shared_ptr<OutputFile> createOutputFile(const Context& context) override
        {
            auto file = std::dynamic_pointer_cast<Plugin::AviFileSaveFile>(AviFileSave::createOutputFile(context));
            file->setPartLimit(1);
            return file;
        }
    };
    run.service->registerPlugin(std::make_shared<TinyParts>());
    run.service->outputFile(4);
    TestSupport::runMainLoop();
    bool reported = false;
    for (auto& e : run.log.events)
        reported |= e.find("exceeded super index entry max.") != std::string::npos;
    EXPECT_TRUE(reported);
    EXPECT_TRUE(run.has("unlock"));
    EXPECT_FALSE(run.has("tray"));
    EXPECT_EQ(TestSupport::readFile(run.path), "old");
}

// An export into a place that cannot be written says why, in the system's words, for each
// kind of built-in writer; the AVI writer's box names the file as well.
TEST(OutputService, ExportIntoAPlaceThatCannotBeWrittenSaysWhy)
{
    struct Case {
        const char* name;
        int writer; // AVI, then the image writers, as registered
        const char* file;
        bool namesTheFile;
    };
    for (const Case& c : { Case { "avi", 0, "export.avi", true }, Case { "png", 1, "export.png", false } }) {
        SCOPED_TRACE(c.name);
        ServiceRun run(3);
        run.folder.write("plain", "a file, not a folder");
        run.path = run.folder.file(std::string("plain/") + c.file);
        run.service->outputFile(c.writer);
        TestSupport::runMainLoop();
        std::string error;
        for (auto& e : run.log.events)
            if (e.rfind("error: ", 0) == 0)
                error = e.substr(7);
        const std::string shown = error.substr(0, error.find("\n\n[Place]"));
        EXPECT_EQ(shown.substr(shown.rfind('\n') + 1), "Not a directory") << error;
        if (c.namesTheFile) {
            EXPECT_EQ(shown, "failed to open file.\n\n[Note]\n" + run.path + "\nNot a directory");
        }
        EXPECT_TRUE(run.has("unlock"));
        EXPECT_FALSE(run.has("tray"));
    }
}

TEST(OutputFile, RangeLookAheadAndProgressText)
{
    OutputFile::Caches caches;
    auto frames = std::make_shared<FlatFrames>();
    struct Probe : OutputFile {
        using OutputFile::OutputFile;
        bool save() override { return true; }
    };
    struct RangeCase {
        int32_t start, end, last;
        int32_t first, count;
    };
    for (RangeCase c : { RangeCase { 100, 50000, 299, 100, 200 }, RangeCase { -1, 20, 299, 0, 300 },
             RangeCase { 400, 500, 299, 299, 1 } }) {
        OutputFile::SceneFormat scene;
        scene.rangeStart = c.start;
        scene.rangeEnd = c.end;
        scene.lastFrame = c.last;
        Probe file(L"x", true, scene, frames, caches);
        EXPECT_EQ(file.firstFrame(), c.first);
        EXPECT_EQ(file.frameCount(), c.count);
        EXPECT_EQ(file.firstAudioSample(), std::llround(44100.0 * c.first / 30));
    }
    OutputFile::SceneFormat scene;
    scene.lastFrame = 899;
    Probe file(L"x", true, scene, frames, caches);
    for (int n : { 0, -5 }) {
        file.setVideoBufferSize(n);
        EXPECT_EQ(file.videoLookAhead(), 1);
    }
    std::vector<int32_t> asked;
    std::mutex mutex;
    std::condition_variable changed;
    frames->onFrame = [&](int32_t frame) {
        std::lock_guard lock(mutex);
        asked.push_back(frame);
        changed.notify_all();
    };
    file.setVideoBufferSize(4);
    auto image = file.getVideoFrame(10, Media::PixelFormat::bgrx8Unorm, true);
    ASSERT_TRUE(image);
    EXPECT_EQ(image->row(0)[0], 10);
    file.getVideoFrame(11, Media::PixelFormat::bgrx8Unorm, true);
    file.getVideoFrame(12, Media::PixelFormat::bgrx8Unorm, true);
    const auto has = [&](int32_t frame) { return std::find(asked.begin(), asked.end(), frame) != asked.end(); };
    {
        // The look-ahead frames render on the cache's worker: wait for the last one before clearing,
        // which would otherwise drop a frame that has not started yet on a busy machine.
        std::unique_lock lock(mutex);
        changed.wait_for(lock, std::chrono::seconds(30), [&] { return has(14); });
    }
    caches.video.clear();
    std::lock_guard lock(mutex);
    // A cache of four frames may drop a look-ahead frame before it is used when five are asked
    // for; that frame is then rendered again. What matters is that each frame is asked for in order.
    std::vector<int32_t> firstAsked;
    for (int32_t frame : asked)
        if (std::find(firstAsked.begin(), firstAsked.end(), frame) == firstAsked.end())
            firstAsked.push_back(frame);
    EXPECT_EQ(firstAsked, (std::vector<int32_t> { 10, 11, 12, 13, 14 })) << "each frame rendered, in order";

    file.startTime = 1000;
    file.progressDone = 300;
    file.progressTotal = 900;
    EXPECT_EQ(file.getProgressText(31000), L"33.33% (300/900) | RemainingTime 00:01:00 (10.00fps)");
    EXPECT_EQ(file.getProgressText(15999), L"33.33% (300/900)");
    file.progressDone = 14;
    EXPECT_EQ(file.getProgressText(31000), L"1.56% (14/900)");
}

namespace {

// Audio whose every sample frame holds its absolute index (16-bit, left channel).
class RampAudio : public FlatFrames {
public:
    std::shared_ptr<Media::RawAudioBuffer> renderAudioFrame(int32_t frame, uint32_t tag) override
    {
        auto block = std::make_shared<Media::RawAudioBuffer>();
        int64_t first = std::llround(44100.0 * frame / 30), next = std::llround(44100.0 * (frame + 1) / 30);
        block->samples = uint32_t(next - first);
        block->formatTag = tag;
        block->channels = 2;
        block->bitsPerSample = 16;
        block->blockAlign = 4;
        block->bytes.allocRounded(block->samples * 4, 64);
        for (uint32_t i = 0; i < block->samples; ++i) {
            int16_t value = int16_t(first + i);
            std::memcpy(block->bytes.data() + i * 4, &value, 2);
        }
        return block;
    }
};

} // namespace

TEST(OutputFile, AudioRangesJoinTheFrameBlocksWithoutGapsAndStopAtTheEnd)
{
    OutputFile::Caches caches;
    struct Probe : OutputFile {
        using OutputFile::OutputFile;
        bool save() override { return true; }
    };
    OutputFile::SceneFormat scene;
    scene.lastFrame = 9;
    Probe file(L"x", true, scene, std::make_shared<RampAudio>(), caches);
    struct Case {
        int64_t start;
        uint32_t count;
        uint32_t expected;
    };
    // Frame 7 starts at sample 10290: a start inside it continues into frame 8; the
    // scene's 10 frames end at sample 14700.
    for (Case c : { Case { 10300, 2000, 2000 }, Case { 14000, 48000, 700 }, Case { 0, 1470, 1470 } }) {
        Media::RawAudioBuffer buffer;
        file.getAudioRange(buffer, c.start, c.count, 1);
        ASSERT_EQ(buffer.samples, c.expected) << c.start;
        for (uint32_t i = 0; i < buffer.samples; ++i) {
            int16_t value;
            std::memcpy(&value, buffer.bytes.data() + i * 4, 2);
            ASSERT_EQ(value, int16_t(c.start + i)) << "sample " << i << " from " << c.start;
        }
    }
}

TEST(OutputService, ProgressTimerRedrawsTheFooterWhileTheExportRuns)
{
    ServiceRun run(3);
    std::promise<void> ticked;
    auto tick = ticked.get_future();
    int statuses = 0;
    auto setStatus = [&](const std::wstring& status, const std::wstring&, float) {
        if (!status.empty() && ++statuses == 2)
            ticked.set_value(); // the first is drawn at the start, the second by the timer
    };
    // A service of its own whose footer counts the redraws.
    run.service.reset();
    OutputService::Shell shell;
    shell.setStatus = setStatus;
    shell.context.askSavePath = [&](const Plugin::OutputPlugin::SavePathRequest&) { return System::toWide(run.path); };
    shell.context.scene = [&] { return run.scene; };
    shell.context.source = run.frames;
    run.service = std::make_unique<OutputService>(std::move(shell), nullptr);
    bool ended = false;
    run.service->onExportEnded = [&ended] {
        ended = true;
        Platform::Gui::MainLoop::quit();
    };
    bool timely = true;
    run.frames->onFrame = [&](int32_t frame) {
        // The export holds its first frame until the timer has redrawn the footer.
        if (frame == 0)
            timely = tick.wait_for(std::chrono::seconds(20)) == std::future_status::ready;
    };
    run.service->outputFile(0);
    // The loop is entered again when it returns early (a quit left over from an earlier
    // export in this process) until the export has ended or the time is up.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (!ended && std::chrono::steady_clock::now() < deadline)
        TestSupport::runMainLoop(
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now()));
    // Past that the export is let go and waited for, since its worker still uses this test's
    // promise and flags.
    if (!ended) {
        if (statuses < 2)
            ticked.set_value();
        for (int i = 0; i < 3 && !ended; ++i)
            TestSupport::runMainLoop();
    }
    EXPECT_TRUE(ended);
    EXPECT_TRUE(timely);
    EXPECT_GE(statuses, 2);
}
