// Saves killed part-way: the project file is always a whole old or new one, and the next
// start leaves no temporary file behind.
#include <gtest/gtest.h>

#include <sys/inotify.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "edit/EditService.h"
#include "edit/EditTestSupport.h"
#include "edit/Project.h"
#include "edit/ProjectFile.h"
#include "edit/Scene.h"
#include "foundation/StringHelper.h"
#include "support/ChildProcess.h"
#include "support/TempFolder.h"

namespace {

namespace fs = std::filesystem;

bool isTemporary(const std::string& name) { return name.find(".vetrel2-tmp-") != std::string::npos; }

int temporaryFilesIn(const std::string& folder)
{
    int count = 0;
    for (const auto& entry : fs::directory_iterator(folder))
        count += isTemporary(entry.path().filename().string()) ? 1 : 0;
    return count;
}

// Left-over events of a killed saver must not count for the next one.
void dropEvents(int watch)
{
    alignas(inotify_event) char drain[4096];
    while (::read(watch, drain, sizeof drain) > 0) { }
}

size_t objectsIn(const Edit::Scene& scene)
{
    size_t count = 0;
    for (int i = 0; i < scene.layerCount(); ++i)
        count += scene.getLayerSlot(i).objects.size();
    return count;
}

// Waits for the given number of changes to the project's temporary files or to the
// project file itself (only: the file put in place); false when they do not come in time.
bool waitForFileEvents(int watch, int wanted, bool onlyTheProject = false)
{
    alignas(inotify_event) char buffer[4096];
    while (wanted > 0) {
        pollfd ready { watch, POLLIN, 0 };
        if (::poll(&ready, 1, 20000) != 1)
            return false;
        const ssize_t n = ::read(watch, buffer, sizeof buffer);
        if (n <= 0)
            return false;
        for (ssize_t at = 0; at < n;) {
            const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
            const bool project = event->len && std::string(event->name) == "p.vtp2";
            if (project || (event->len && !onlyTheProject && isTemporary(event->name)))
                --wanted;
            at += ssize_t(sizeof(inotify_event) + event->len);
        }
    }
    return true;
}

TEST(InterruptedSaveTest, KillsDuringRepeatedSavesLeaveAWholeFileAndTheNextStartNoTemporaryFiles)
{
    EditTest::installOperations();
    TestSupport::TempFolder folder;
    const std::string appData = folder.file("appdata");
    const std::string backup = folder.file("backup");
    const std::string projects = folder.file("projects");
    const std::string project = projects + "/p.vtp2";
    for (const auto& path : { appData, backup, projects })
        fs::create_directories(path);

    const int watch = ::inotify_init1(IN_CLOEXEC | IN_NONBLOCK);
    ASSERT_GE(watch, 0);
    ASSERT_GE(::inotify_add_watch(watch, projects.c_str(), IN_CREATE | IN_MODIFY | IN_MOVED_TO), 0);

    {
        // A first whole file, which every later kill must leave whole or replace whole.
        TestSupport::ChildProcess saver(VETREL2_RECOVERY_HOST, { "save-loop", appData, backup, project });
        ASSERT_TRUE(saver.started());
        ASSERT_TRUE(waitForFileEvents(watch, 1, true)) << "the first save did not come";
        saver.kill();
        dropEvents(watch);
    }
    // The kill lands at a different point of a save each time: the n-th change of a file.
    std::mt19937 random(13);
    std::uniform_int_distribution<int> changes(1, 60);
    constexpr int kills = 60;
    int killedWithATemporaryFile = 0;
    for (int kill = 0; kill < kills; ++kill) {
        SCOPED_TRACE("kill " + std::to_string(kill));
        TestSupport::ChildProcess saver(VETREL2_RECOVERY_HOST, { "save-loop", appData, backup, project });
        ASSERT_TRUE(saver.started());
        ASSERT_TRUE(waitForFileEvents(watch, changes(random))) << "the saves did not go on";
        saver.kill();
        killedWithATemporaryFile += temporaryFilesIn(projects) > 0 ? 1 : 0;

        Edit::Project loaded;
        ASSERT_NO_THROW({
            const auto result = Edit::ProjectFile::loadProjectFile(loaded, System::toWide(project));
            EXPECT_FALSE(result.partial);
        });
        ASSERT_FALSE(loaded.scenes.empty());
        EXPECT_EQ(loaded.getSceneList()[0]->name, std::to_wstring(objectsIn(*loaded.getSceneList()[0])));
        dropEvents(watch);
    }
    ::close(watch);
    RecordProperty("killsInTheMiddleOfASave", killedWithATemporaryFile);
    // Without kills in the middle of a save the test would prove nothing.
    EXPECT_GT(killedWithATemporaryFile, 0);

    Undo::UndoService undo;
    Edit::EditService nextStart(
        nullptr, &undo, nullptr, Edit::EditService::Folders { System::toWide(appData), System::toWide(backup) });
    nextStart.commandLine = { System::toWide(project) };
    nextStart.applicationBegin();
    for (const auto& path : { appData, backup, projects })
        EXPECT_EQ(temporaryFilesIn(path), 0) << path;
}

// Killed at any moment while a person edits (in bursts and pauses), the run's recover
// copy holds every edit made more than five seconds before the kill.
TEST(InterruptedSaveTest, AKillAtAnyMomentLosesAtMostTheLastSecondsOfEdits)
{
    EditTest::installOperations();
    TestSupport::TempFolder folder;
    const std::string appData = folder.file("appdata");
    const std::string backup = folder.file("backup");
    for (const auto& path : { appData, backup })
        fs::create_directories(path);
    using Clock = std::chrono::steady_clock;
    const auto msOf = [](Clock::time_point t) {
        return std::chrono::duration_cast<std::chrono::milliseconds>(t.time_since_epoch()).count();
    };
    std::mt19937 random(34);
    std::uniform_int_distribution<int> lifetime(300, 8000);
    long long worstLoss = 0;
    for (int kill = 0; kill < 5; ++kill) {
        const int lived = lifetime(random);
        SCOPED_TRACE("kill " + std::to_string(kill) + " after " + std::to_string(lived) + " ms");
        const std::string journal = folder.file("journal" + std::to_string(kill));
        TestSupport::ChildProcess editor(
            VETREL2_RECOVERY_HOST, { "edit-loop", appData, backup, journal, std::to_string(kill) });
        ASSERT_TRUE(editor.started());
        // The moment counts from the first edit: a slow start (a loaded machine, a
        // sanitizer build) must not leave the child killed before it edited at all.
        const auto startLimit = Clock::now() + std::chrono::seconds(60);
        while (!(fs::exists(journal) && fs::file_size(journal) > 0) && Clock::now() < startLimit)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        std::this_thread::sleep_for(std::chrono::milliseconds(lived));
        const long long killedAt = msOf(Clock::now());
        editor.kill();

        // Every edit older than five seconds at the kill must be in the copy.
        std::ifstream lines(journal);
        int made = 0;
        int mustHold = 0;
        long long moment = 0;
        std::vector<long long> moments;
        for (int n; lines >> n >> moment;) {
            made = n;
            moments.push_back(moment);
            if (moment <= killedAt - 5000)
                mustHold = n;
        }
        ASSERT_GT(made, 0) << "the editor made no edit";
        const std::string copy = appData + "/recover-" + std::to_string(editor.pid()) + ".vtp2";
        size_t held = 0;
        if (fs::exists(copy)) {
            Edit::Project loaded;
            ASSERT_NO_THROW(Edit::ProjectFile::loadProjectFile(loaded, System::toWide(copy)));
            held = objectsIn(*loaded.getSceneList()[0]);
            fs::remove(copy);
        }
        EXPECT_GE(held, static_cast<size_t>(mustHold)) << made << " edits made";
        if (held < moments.size())
            worstLoss = std::max(worstLoss, killedAt - moments[held]);
    }
    RecordProperty("oldestLostEditMs", static_cast<int>(worstLoss));
}

} // namespace
