// Crash recovery end to end: a real program meets a real fault in a real plug-in, on the
// main thread or on a worker, and the next start offers the work back.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "edit/EditService.h"
#include "edit/EditTestSupport.h"
#include "foundation/StringHelper.h"
#include "support/ChildProcess.h"
#include "support/TempFolder.h"

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

#if defined(__SANITIZE_THREAD__) || defined(__SANITIZE_ADDRESS__)
constexpr bool sanitizerOwnsTheHeap = true;
#else
constexpr bool sanitizerOwnsTheHeap = false;
#endif

const wchar_t recoveryQuestion[] = L"前回アプリケーションが正常に終了しませんでした\n\nプロジェクトを復元しますか？"
                                   L"\n\nキャンセルした場合は、バックアップフォルダに移して"
                                   L"「バックアップしたプロジェクト」に残します";
// The program's own wait for its recovery copy, and some time to start and end around it.
constexpr auto recoveryWaitLimit = 20s;
constexpr auto startAndEnd = 20s;

// Says OK to the recovery question and remembers what it was asked.
class AcceptingUi : public Edit::EditServiceUi {
public:
    Answer askYesNoCancel(const std::wstring&) override { return Answer::cancel; }
    bool askOkCancel(const std::wstring& text, bool) override
    {
        questions.push_back(text);
        return true;
    }
    std::optional<std::wstring> chooseSaveFile(FileKind, const std::wstring&) override { return {}; }
    std::optional<std::wstring> chooseOpenFile(FileKind) override { return {}; }
    std::optional<std::wstring> inputText(const std::wstring&, const std::wstring&) override { return {}; }
    bool editScene(const std::wstring&, Edit::SceneSettings&) override { return false; }
    void showError(const std::wstring& text) override { errors.push_back(text); }
    void postError(const std::wstring& text) override { errors.push_back(text); }
    void setStatusText(const std::wstring&) override { }
    void showTooltip(const std::wstring&) override { }

    std::vector<std::wstring> questions;
    std::vector<std::wstring> errors;
};

class FatalFaultRecoveryTest : public ::testing::Test {
protected:
    FatalFaultRecoveryTest()
    {
        EditTest::installOperations();
        emptyFolders();
    }

    // The settings and backup folders as a first start finds them: there and empty.
    void emptyFolders()
    {
        fs::remove_all(appData);
        fs::remove_all(backup);
        fs::create_directories(appData);
        fs::create_directories(backup);
    }

    // Runs the host on a movie whose name tells the plug-in its fault; the wait status.
    std::optional<int> runHost(const std::string& fault, const char* thread, const std::vector<std::string>& extra = {})
    {
        const std::string movie = folder.write(fault + ".vtc", "x");
        std::vector<std::string> arguments { "fault", std::string(VETREL2_TEST_PLUGINS) + "/test_input_crash.vti2",
            movie, thread, appData, backup };
        arguments.insert(arguments.end(), extra.begin(), extra.end());
        TestSupport::ChildProcess host(VETREL2_RECOVERY_HOST, arguments, errors);
        EXPECT_TRUE(host.started());
        return host.waitFor(recoveryWaitLimit + startAndEnd);
    }

    std::vector<std::string> exceptionBackups() const
    {
        std::vector<std::string> found;
        for (const auto& entry : fs::directory_iterator(backup))
            if (entry.path().filename().string().rfind("ExceptionBackup_", 0) == 0)
                found.push_back(entry.path().string());
        return found;
    }

    // The layer of the first object after the next start, which accepts the recovery.
    int layerAfterTheNextStart(AcceptingUi& ui)
    {
        Undo::UndoService undo;
        Edit::EditService service(
            nullptr, &undo, nullptr, Edit::EditService::Folders { System::toWide(appData), System::toWide(backup) });
        service.setUi(&ui);
        service.applicationBegin();
        const auto scene = service.currentScene();
        for (int i = 0; i < scene->layerCount(); ++i)
            if (!scene->getLayerSlot(i).objects.empty())
                return i;
        return -1;
    }

    // The fault left one exception backup beside a recover file of the same bytes, and the
    // next start offers the recovery and takes it: the object is back. text is what the
    // program wrote on its error stream, shown where the backup is missing.
    void expectTheWorkSaved(const std::string& text)
    {
        const auto backups = exceptionBackups();
        ASSERT_EQ(backups.size(), 1u) << text;
        EXPECT_EQ(TestSupport::readFile(appData + "/recover.vtp2"), TestSupport::readFile(backups[0]));
        AcceptingUi ui;
        EXPECT_EQ(layerAfterTheNextStart(ui), 3) << "the recover file holds the object";
        EXPECT_EQ(ui.questions, std::vector<std::wstring> { recoveryQuestion });
        EXPECT_TRUE(ui.errors.empty());
    }

    TestSupport::TempFolder folder;
    std::string appData = folder.file("appdata");
    std::string backup = folder.file("backup");
    std::string errors = folder.file("stderr.txt");
};

TEST_F(FatalFaultRecoveryTest, EveryFaultOnEveryThreadSavesTheWorkAndTheNextStartOffersIt)
{
    struct Case {
        const char* fault;
        const char* firstLine; // written before the copy is made: the fault and its module...
        const char* firstLineEnd; // ...after its address, then the plug-in call
        const char* report; // written by the copy
    };
    const char* const call = " inside table.func_read_video() of Test Input CRASH\n";
    const Case cases[] = {
        { "segfault", "fatal fault: SIGSEGV at 0x", " in test_input_crash.vti2", "Module: test_input_crash.vti2" },
        { "overflow", "fatal fault: SIGSEGV at 0x", " in test_input_crash.vti2", "Module: test_input_crash.vti2" },
        { "heap", "fatal fault: SIGABRT at 0x", " in libc.so.6", "table.func_read_video() structured exception" },
        { "abort", "fatal fault: SIGABRT at 0x", " in libc.so.6", "table.func_read_video() structured exception" },
        { "exit", "fatal fault: exit()", "", "exit() called inside a plug-in call." },
    };
    for (const char* thread : { "main", "worker" }) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.fault) + " on " + thread);
            // The sanitizer's allocator keeps its bookkeeping apart and never sees the damage.
            if (sanitizerOwnsTheHeap && std::string(c.fault) == "heap")
                continue;
            emptyFolders();

            const auto status = runHost(c.fault, thread);
            ASSERT_TRUE(status) << "the program did not end in time";
            const std::string text = TestSupport::readFile(errors);
            EXPECT_FALSE(WIFEXITED(*status) && WEXITSTATUS(*status) == 0) << text;
            EXPECT_EQ(text.find("survived"), std::string::npos) << text;
            const auto first = text.find(c.firstLine);
            ASSERT_NE(first, std::string::npos) << text;
            const std::string firstLine = text.substr(first, text.find('\n', first) + 1 - first);
            EXPECT_NE(firstLine.find(std::string(c.firstLineEnd) + call), std::string::npos) << firstLine;
            EXPECT_NE(text.find(c.report), std::string::npos) << text;
            EXPECT_EQ(text.find("ThreadSanitizer"), std::string::npos) << text;
            EXPECT_NE(
                text.find("[Place]\nPlugin::ExternalInputPlugin::ExternalInputFile::readVideo()"), std::string::npos)
                << text;

            expectTheWorkSaved(text);
        }
    }
}

// A thread the plug-in starts itself gets an alternate stack too, so its stack overflow
// still reaches the handler and the work is saved (it ran outside any plug-in call).
TEST_F(FatalFaultRecoveryTest, AStackOverflowOnAPluginsOwnThreadSavesTheWork)
{
    const auto status = runHost("ownthread", "main");
    ASSERT_TRUE(status) << "the program did not end in time";
    const std::string text = TestSupport::readFile(errors);
    EXPECT_TRUE(WIFSIGNALED(*status)) << text;
    const auto first = text.find("fatal fault: SIGSEGV at 0x");
    ASSERT_NE(first, std::string::npos) << text;
    EXPECT_NE(text.substr(first, text.find('\n', first) - first).find(" in test_input_crash.vti2"), std::string::npos)
        << text;
    expectTheWorkSaved(text);
}

// A filter plug-in's fault on a render worker takes the same road: named, the work saved;
// and so does its video call that never returns, once the watch finds it past the limit.
TEST_F(FatalFaultRecoveryTest, AFilterPluginFaultingOrHangingOnARenderWorkerSavesTheWork)
{
    struct Case {
        const char* plugin;
        const char* firstLine; // the fault...
        const char* firstLineEnd; // ...and the call it stopped
    };
    const Case cases[] = {
        { "test_filter_crash.vtf2", "fatal fault: SIGSEGV at 0x",
            " in test_filter_crash.vtf2 inside table.func_proc_video() of test filter plug-in CRASH\n" },
        { "test_filter_hang.vtf2", "fatal fault: plug-in call did not return within ",
            " ms, stopped inside table.func_proc_video() of test filter plug-in HANG\n" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.plugin);
        emptyFolders();
        TestSupport::ChildProcess host(VETREL2_RECOVERY_HOST,
            { "filter-fault", std::string(VETREL2_TEST_PLUGINS) + "/" + c.plugin, appData, backup, "500" }, errors);
        ASSERT_TRUE(host.started());
        const auto status = host.waitFor(recoveryWaitLimit + startAndEnd);
        ASSERT_TRUE(status) << "the program did not end in time";
        const std::string text = TestSupport::readFile(errors);
        EXPECT_FALSE(WIFEXITED(*status) && WEXITSTATUS(*status) == 0) << text;
        EXPECT_EQ(text.find("survived"), std::string::npos) << text;
        const auto first = text.find(c.firstLine);
        ASSERT_NE(first, std::string::npos) << text;
        EXPECT_NE(text.substr(first, text.find('\n', first) + 1 - first).find(c.firstLineEnd), std::string::npos)
            << text;
        EXPECT_NE(text.find("[Place]\nPlugin::FilterPluginEffect::filterVideo()"), std::string::npos) << text;
        expectTheWorkSaved(text);
    }
}

TEST_F(FatalFaultRecoveryTest, RecoveryThatHangsIsEndedAfterTheLimitAndLeavesTheDiskAsItWas)
{
    const std::string resume = folder.write("appdata/resume.vtp2", "the last good state");
    const auto status = runHost("segfault", "main", { "300", "hang" });
    ASSERT_TRUE(status) << "the program did not end in time";
    const std::string text = TestSupport::readFile(errors);
    EXPECT_TRUE(WIFSIGNALED(*status)) << text;
    EXPECT_NE(text.find("recovery ended after 300 ms"), std::string::npos) << text;
    EXPECT_EQ(TestSupport::readFile(resume), "the last good state");
    EXPECT_FALSE(fs::exists(appData + "/recover.vtp2"));
    EXPECT_TRUE(exceptionBackups().empty());
    for (const auto& entry : fs::directory_iterator(backup))
        ADD_FAILURE() << "left in the backup folder: " << entry.path();
}

} // namespace
