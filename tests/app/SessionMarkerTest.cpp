// The marks of running editors: a start offers back the work of a run that was killed, and
// leaves alone the mark, the recover copy and the backups of one that still runs.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sys/wait.h>
#include <unistd.h>

#include "app/SessionMarker.h"
#include "edit/EditService.h"
#include "foundation/StringHelper.h"
#include "support/TempFolder.h"

namespace {

namespace fs = std::filesystem;
using TestSupport::readFile;

class SessionMarkerTest : public ::testing::Test {
public: // the cases' lambdas arrange through it
    SessionMarkerTest()
    {
        fs::create_directories(appData);
        fs::create_directories(backup);
    }

    // A start of the program as the program makes it.
    App::SessionMarker marker()
    {
        return App::SessionMarker(
            System::toWide(appData), System::toWide(backup), System::toWide(recover),
            [this](pid_t pid) { return System::toWide(copyOf(pid)); },
            [](const std::string& name) { return static_cast<pid_t>(Edit::EditService::recoverCopyOwner(name)); });
    }
    std::string copyOf(pid_t pid) const { return appData + "/recover-" + std::to_string(pid) + ".vtp2"; }
    std::string markOf(pid_t pid) const { return appData + "/running-" + std::to_string(pid) + ".mark"; }

    // A process number that no process has any more.
    static pid_t endedProcess()
    {
        const pid_t ended = ::fork();
        if (ended == 0)
            ::_exit(0);
        ::waitpid(ended, nullptr, 0);
        return ended;
    }

    // The mark a run of pid wrote when it began, some seconds ago.
    void markRun(pid_t pid, int secondsAgo = 60)
    {
        std::ofstream(markOf(pid)) << pid << "\n";
        fs::last_write_time(markOf(pid), fs::file_time_type::clock::now() - std::chrono::seconds(secondsAgo));
    }
    std::string backupWrittenSecondsAgo(const std::string& name, int seconds)
    {
        const std::string path = folder.write("backup/" + name, name);
        fs::last_write_time(path, fs::file_time_type::clock::now() - std::chrono::seconds(seconds));
        return path;
    }
    int backups() const
    {
        int count = 0;
        for (const auto& entry : fs::directory_iterator(backup))
            count += entry.path().filename().string().starts_with("AutoBackup_") ? 1 : 0;
        return count;
    }

    TestSupport::TempFolder folder;
    std::string appData = folder.file("appdata");
    std::string backup = folder.file("backup");
    std::string recover = appData + "/recover.vtp2";
};

TEST_F(SessionMarkerTest, ASecondRunLeavesTheFirstOnesMarkCopyAndBackupsAlone)
{
    // The first run: this test's parent process, still running, with its work.
    const pid_t first = ::getppid();
    markRun(first);
    folder.write("appdata/recover-" + std::to_string(first) + ".vtp2", "the first run's copy");
    backupWrittenSecondsAgo("AutoBackup_2026-01-01_00-00-00-000.vtp2", 10);

    auto second = marker();
    EXPECT_FALSE(second.begin());
    EXPECT_FALSE(fs::exists(recover)) << "the running first run's work is offered as a crash's";
    EXPECT_TRUE(fs::exists(second.markFile()));
    EXPECT_NE(second.markFile(), markOf(first));
    second.end();
    EXPECT_FALSE(fs::exists(second.markFile()));
    EXPECT_TRUE(fs::exists(markOf(first))) << "the second run's exit removed the first one's mark";
    EXPECT_EQ(readFile(copyOf(first)), "the first run's copy");
}

TEST_F(SessionMarkerTest, AKilledRunsCopyIsOfferedBeforeItsBackups)
{
    const pid_t killed = endedProcess();
    markRun(killed);
    folder.write("appdata/recover-" + std::to_string(killed) + ".vtp2", "seconds old");
    backupWrittenSecondsAgo("AutoBackup_2026-01-01_00-00-00-000.vtp2", 10);

    auto next = marker();
    EXPECT_TRUE(next.begin());
    EXPECT_EQ(readFile(recover), "seconds old");
    EXPECT_FALSE(fs::exists(copyOf(killed)));
    EXPECT_FALSE(fs::exists(markOf(killed)));
    next.end();

    // Nothing is offered twice.
    fs::remove(recover);
    auto later = marker();
    EXPECT_FALSE(later.begin());
    EXPECT_FALSE(fs::exists(recover));
    later.end();
}

TEST_F(SessionMarkerTest, WithoutACopyTheNewestBackupOfTheKilledRunIsOffered)
{
    const pid_t killed = endedProcess();
    markRun(killed, 60);
    backupWrittenSecondsAgo("AutoBackup_2025-01-01_00-00-00-000.vtp2", 600); // an earlier run's
    backupWrittenSecondsAgo("AutoBackup_2026-01-01_00-00-00-000.vtp2", 30);
    backupWrittenSecondsAgo("AutoBackup_2026-01-01_00-00-10-000.vtp2", 20);

    auto next = marker();
    EXPECT_TRUE(next.begin());
    EXPECT_EQ(readFile(recover), "AutoBackup_2026-01-01_00-00-10-000.vtp2");
    next.end();
}

TEST_F(SessionMarkerTest, TwoKilledRunsKeepBothCopies)
{
    const pid_t one = endedProcess();
    const pid_t two = endedProcess();
    for (const pid_t pid : { one, two }) {
        markRun(pid);
        folder.write("appdata/recover-" + std::to_string(pid) + ".vtp2", "copy of " + std::to_string(pid));
    }
    auto next = marker();
    EXPECT_TRUE(next.begin());
    const std::string offered = readFile(recover);
    EXPECT_TRUE(offered == "copy of " + std::to_string(one) || offered == "copy of " + std::to_string(two));
    EXPECT_EQ(backups(), 1) << "the other copy is kept in the backup folder";
    EXPECT_FALSE(fs::exists(copyOf(one)));
    EXPECT_FALSE(fs::exists(copyOf(two)));
    next.end();
}

TEST_F(SessionMarkerTest, LeftOverMarksAndCopiesOfEndedProcessesAreTakenOver)
{
    struct Case {
        const char* name;
        std::function<void(SessionMarkerTest&)> arrange;
        bool offered;
    };
    const Case cases[] = {
        // An earlier process that had this process's number.
        { "own number", [](SessionMarkerTest& t) { t.markRun(::getpid()); }, false },
        // A run that ended through the crash path removed its mark but kept its copy.
        { "copy without its mark",
            [](SessionMarkerTest& t) {
                t.folder.write("appdata/recover-" + std::to_string(endedProcess()) + ".vtp2", "copy");
            },
            true },
        // The one shared mark of older versions.
        { "older shared mark",
            [](SessionMarkerTest& t) {
                t.folder.write("appdata/running.mark", "running\n");
                fs::last_write_time(
                    t.appData + "/running.mark", fs::file_time_type::clock::now() - std::chrono::seconds(60));
                t.backupWrittenSecondsAgo("AutoBackup_2026-01-01_00-00-00-000.vtp2", 10);
            },
            true },
        // Files of the user's in the folder are nobody's marks or copies.
        { "look-alike names",
            [](SessionMarkerTest& t) {
                t.folder.write("appdata/recover-01.vtp2", "mine");
                t.folder.write("appdata/recover-x.vtp2", "mine");
                t.folder.write("appdata/running-x.mark", "mine");
            },
            false },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove_all(appData);
        fs::remove_all(backup);
        fs::create_directories(appData);
        fs::create_directories(backup);
        c.arrange(*this);
        auto next = marker();
        EXPECT_TRUE(next.begin() || !c.offered);
        EXPECT_EQ(fs::exists(recover), c.offered);
        EXPECT_TRUE(fs::exists(next.markFile()));
        next.end();
    }
    EXPECT_TRUE(fs::exists(appData + "/recover-01.vtp2"));
}

} // namespace
