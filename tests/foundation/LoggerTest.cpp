// The log sink: routing by level, view lines, the log file and the clean-up of old files.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <regex>
#include <string>
#include <thread>
#include <vector>

#include "foundation/FileName.h"
#include "foundation/IniFile.h"
#include "foundation/Log.h"
#include "foundation/Logger.h"
#include "foundation/StringHelper.h"
#include "support/TempFolder.h" // readFile

namespace fs = std::filesystem;

namespace {

std::string logFolder()
{
    std::wstring folder = L"%Log%";
    System::FileName::expandVariable(folder);
    return System::toNarrow(folder);
}

// Sorting matters because directory_iterator gives no fixed order. The names hold a zero-padded
// time from year down to milliseconds, so alphabetical order is also order of age and back() is
// the newest. The folder must exist, or the iterator throws.
std::vector<std::string> logFiles()
{
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(logFolder()))
        if (entry.path().extension() == ".log")
            names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// The part of a log line after "[MM/DD hh:mm:ss] ".
std::string withoutTime(const std::string& line) { return line.size() > 17 ? line.substr(17) : line; }

// Fixture that starts and ends each test with no .log files in the log folder, so file counts
// belong to the test itself. Tests that check files build their Logger in an inner block, so that
// it is destroyed before the files are read.
class LoggerTest : public testing::Test {
protected:
    void SetUp() override { clearLogs(); }
    void TearDown() override { clearLogs(); }
    static void clearLogs()
    {
        // Has to come before logFiles(), which cannot list a folder that does not exist.
        fs::create_directories(logFolder());
        for (const auto& name : logFiles())
            fs::remove(logFolder() + "/" + name);
    }
    // Settings of the "Logger" section, e.g. "MaxFileNum=5\nViewLogLevel=2".
    void settings(const std::string& lines) { store.loadMemory(("[Logger]\n" + lines).c_str()); }
    // Gives an empty string when there are no log files or several, so a comparison with expected
    // text also fails if the number of files is wrong.
    static std::string onlyLogFile()
    {
        auto files = logFiles();
        return files.size() == 1 ? TestSupport::readFile(logFolder() + "/" + files[0]) : std::string();
    }
    // Waits until a new log file name would differ from the newest present, so that
    // each run gets its own file.
    static void waitForNextFileName()
    {
        auto files = logFiles();
        if (files.empty())
            return;
        // The limit is measured on the steady clock, because the wall clock that supplies the file
        // names may be set back or stand still.
        auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (std::chrono::steady_clock::now() < deadline) {
            std::wstring next = System::FileName::makeTimestampName(L"", L"vetrel2", L"log");
            // Names compare as text. If the newest file ends in 12-00-00-000.log, the wait ends
            // once the clock gives 12-00-00-001 or later.
            if (System::toNarrow(next) > files.back())
                return;
            std::this_thread::yield();
        }
        FAIL() << "clock did not advance";
    }

    // As a fixture member it outlives the Logger a test body builds on it, and it can still be
    // read afterwards to see which settings the Logger stored.
    System::IniFile store;
};

} // namespace

TEST_F(LoggerTest, DefaultLevelsRouteEachType)
{
    struct Case {
        const System::Log::Type& type;
        bool view;
        bool file;
    };
    // With no settings the view takes levels from 2 and the file levels from 4. VERBOSE with 1
    // reaches neither, WARN with 3 reaches only the view, and ERROR with 4 reaches both.
    const Case cases[] = {
        { System::Log::VERBOSE, false, false },
        { System::Log::INFO, true, false },
        { System::Log::PLUGIN, true, false },
        { System::Log::SCRIPT, true, false },
        { System::Log::WARN, true, false },
        { System::Log::ERROR, true, true },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.type.name);
        // Without this, the file written for one case would be counted in the next.
        clearLogs();
        System::IniFile fresh;
        {
            System::Logger logger(fresh);
            testing::internal::CaptureStderr();
            System::Log::print(c.type, L"Source", L"text");
            EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
            // The view list is shared with logging threads, so it is read under the logger's
            // mutex. The lock is declared after the logger and is therefore released before the
            // logger is destroyed.
            std::lock_guard lock(logger.getMutex());
            EXPECT_EQ(logger.getViewList().size(), c.view ? 1u : 0u);
            // The counter starts at 1 and moves only when a line goes to the view.
            EXPECT_EQ(logger.getChangeCounter(), c.view ? 2 : 1);
        }
        EXPECT_EQ(logFiles().size(), c.file ? 1u : 0u);
        if (c.file) {
            std::regex line(R"(\[\d\d/\d\d \d\d:\d\d:\d\d\] \[ERROR\] \[Source\] text\n)");
            // regex_match has to match the entire content, so this also proves that the file holds
            // exactly one line.
            EXPECT_TRUE(std::regex_match(onlyLogFile(), line)) << onlyLogFile();
            EXPECT_TRUE(std::regex_match(
                System::toWide(logFiles()[0]), std::wregex(LR"(vetrel2_\d{4}-\d\d-\d\d_\d\d-\d\d-\d\d-\d{3}\.log)")));
        }
    }
}

TEST_F(LoggerTest, DebuggerLevelSendsLinesToStderr)
{
    // Level 0 turns a target off instead of letting everything through, so the view stays empty
    // while stderr gets even VERBOSE.
    settings("DebuggerLogLevel=1\nViewLogLevel=0\nFileLogLevel=0\n");
    System::Logger logger(store);
    testing::internal::CaptureStderr();
    System::Log::verbose("A::b", "one");
    System::Log::warn("A::b", "two");
    std::string output = testing::internal::GetCapturedStderr();
    EXPECT_NE(output.find("[VERBOSE] [A::b] one\n"), std::string::npos);
    EXPECT_NE(output.find("[WARN] [A::b] two\n"), std::string::npos);
    std::lock_guard lock(logger.getMutex());
    EXPECT_TRUE(logger.getViewList().empty());
}

TEST_F(LoggerTest, MultiLineTextGivesOneFileLineAndOneViewLinePerPiece)
{
    {
        System::Logger logger(store);
        System::Log::error("F", "a\nb");
        std::lock_guard lock(logger.getMutex());
        auto& view = logger.getViewList();
        ASSERT_EQ(view.size(), 2u);
        EXPECT_EQ(view[0].text, "b"); // newest first
        EXPECT_EQ(withoutTime(view[1].text), "[ERROR] [F] a");
        EXPECT_EQ(view[1].type, &System::Log::ERROR);
        // Counts pieces, not calls: 1 at the start plus one each for "a" and "b".
        EXPECT_EQ(logger.getChangeCounter(), 3);
    }
    EXPECT_EQ(withoutTime(onlyLogFile()), "[ERROR] [F] a\nb\n");
}

TEST_F(LoggerTest, ViewListKeepsAtMostMaxViewLine)
{
    struct Case {
        const char* setting;
        size_t kept;
    };
    // With 201 lines logged, a limit of 200 drops the oldest one, 0 keeps none, and -1 means no
    // limit.
    const Case cases[] = { { "MaxViewLine=200", 200 }, { "MaxViewLine=0", 0 }, { "MaxViewLine=-1", 201 } };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.setting);
        System::IniFile fresh;
        fresh.loadMemory((std::string("[Logger]\n") + c.setting).c_str());
        System::Logger logger(fresh);
        for (int i = 0; i < 201; ++i)
            System::Log::info("F", "line %d", i);
        std::lock_guard lock(logger.getMutex());
        auto& view = logger.getViewList();
        ASSERT_EQ(view.size(), c.kept);
        // The start value 1 plus 201 lines, whatever the limit: the counter moves even when the
        // line is not kept, and dropping old lines does not move it.
        EXPECT_EQ(logger.getChangeCounter(), 202);
        if (c.kept > 0) {
            EXPECT_EQ(withoutTime(view.front().text), "[INFO] [F] line 200");
            EXPECT_EQ(withoutTime(view.back().text), "[INFO] [F] line " + std::to_string(201 - c.kept));
        }
    }
}

TEST_F(LoggerTest, SevenRunsKeepTheFiveNewestFiles)
{
    settings("MaxFileNum=5\n");
    std::vector<std::string> created;
    for (int run = 0; run < 7; ++run) {
        // The file name is the time to the millisecond, so two quick runs could otherwise end up
        // with the same name.
        waitForNextFileName();
        // A run's file name cannot be known beforehand, so it is found by comparing the folder
        // before and after the run.
        auto before = logFiles();
        {
            System::Logger logger(store);
            System::Log::error("F", "run %d", run);
        }
        auto after = logFiles();
        for (const auto& name : after)
            if (std::find(before.begin(), before.end(), name) == before.end())
                created.push_back(name);
    }
    ASSERT_EQ(created.size(), 7u);
    // Runs 0 to 4 fill the five places, and runs 5 and 6 each push out the oldest file. That
    // leaves created[2] to created[6].
    EXPECT_EQ(logFiles(), std::vector<std::string>(created.begin() + 2, created.end()));
}

TEST_F(LoggerTest, CleanUpKeepsTheNewestByTheTimeInTheName)
{
    // Older runs' files, created in an order unrelated to their age.
    const char* old[] = {
        "vetrel2_2025-03-01_10-00-00-000.log",
        "vetrel2_2024-12-31_23-59-59-999.log",
        "vetrel2_2025-03-01_09-59-59-999.log",
        "vetrel2_2026-01-02_00-00-00-001.log",
        "vetrel2_2025-11-30_12-00-00-000.log",
        "vetrel2_2026-01-02_00-00-00-000.log",
    };
    for (const char* name : old) {
        std::string path = logFolder() + "/" + name;
        FILE* f = std::fopen(path.c_str(), "w");
        ASSERT_NE(f, nullptr);
        std::fclose(f);
    }
    // The file of the current run counts towards the limit, so only two of the six older files may
    // stay.
    settings("MaxFileNum=3\n");
    {
        System::Logger logger(store);
        System::Log::error("F", "x");
    }
    auto files = logFiles();
    ASSERT_EQ(files.size(), 3u);
    // The two kept files differ only in their milliseconds. The files created last are this one
    // and the one from November 2025, so choosing by creation order would give a different result.
    EXPECT_EQ(files[0], "vetrel2_2026-01-02_00-00-00-000.log");
    EXPECT_EQ(files[1], "vetrel2_2026-01-02_00-00-00-001.log");
    // The third is this run's own file.
    EXPECT_GT(files[2], files[1]);
}

TEST_F(LoggerTest, RunWithoutFileLinesCreatesAndRemovesNothing)
{
    std::vector<std::string> names;
    // Seven files are already more than the limit of five, yet they must all stay: a warning is
    // below the default file level, so no file is opened and no clean-up takes place.
    for (int i = 0; i < 7; ++i) {
        std::string name = "vetrel2_2025-01-0" + std::to_string(i + 1) + "_00-00-00-000.log";
        std::fclose(std::fopen((logFolder() + "/" + name).c_str(), "w"));
        names.push_back(name);
    }
    settings("MaxFileNum=5\n");
    {
        System::Logger logger(store);
        System::Log::warn("F", "only a warning");
    }
    EXPECT_EQ(logFiles(), names);
}

TEST_F(LoggerTest, MaxFileNumZeroStillKeepsTheCurrentFile)
{
    settings("MaxFileNum=0\n");
    {
        System::Logger logger(store);
        System::Log::error("F", "kept");
    }
    // The limit never costs the run its own file: even at 0 the line just written is still there
    // after the logger is gone.
    EXPECT_EQ(withoutTime(onlyLogFile()), "[ERROR] [F] kept\n");
}

TEST_F(LoggerTest, FailedFileOpenIsSwallowedAndRetried)
{
    // A plain file where the log folder should be: opening a log file in it fails
    // (even for a privileged user).
    std::string folder = logFolder();
    fs::remove_all(folder);
    std::fclose(std::fopen(folder.c_str(), "w"));
    {
        System::Logger logger(store);
        System::Log::error("F", "first");
        {
            // The lock has its own block so that it is released before the next line is logged.
            std::lock_guard lock(logger.getMutex());
            // Only the line itself: the failure's own ERROR line was dropped.
            ASSERT_EQ(logger.getViewList().size(), 1u);
        }
        // The folder is put back while the same logger lives on, so "second" shows that one failed
        // open does not end file logging for the run. "first" is not written later; it stays only
        // in the view.
        fs::remove(folder);
        fs::create_directories(folder);
        System::Log::error("F", "second");
    }
    EXPECT_EQ(withoutTime(onlyLogFile()), "[ERROR] [F] second\n");
}

TEST_F(LoggerTest, GroupIsSavedAndFormattingOnlyHandlerComesBack)
{
    settings("MaxViewLine=50\n");
    {
        System::Logger logger(store);
        EXPECT_EQ(logger.maxViewLine, 50);
        EXPECT_EQ(logger.maxFileNum, 5);
    }
    auto section = store.getSection("Logger");
    EXPECT_EQ(section.find("MaxViewLine").text, "50");
    // Only MaxViewLine was given. The other values are the defaults, which the logger adds to the
    // section.
    EXPECT_EQ(section.find("MaxFileNum").text, "5");
    EXPECT_EQ(section.find("ViewLogLevel").text, "2");
    EXPECT_EQ(section.find("FileLogLevel").text, "4");
    EXPECT_EQ(section.find("DebuggerLogLevel").text, "0");
    System::Log::error("F", "after the logger"); // dropped, no file
    EXPECT_TRUE(logFiles().empty());
}

TEST_F(LoggerTest, LongTextIsCutTwice)
{
    settings("FileLogLevel=0\n");
    System::Logger logger(store);
    std::string big(2000, 'x');
    System::Log::info("F", "%s", big.c_str());
    std::lock_guard lock(logger.getMutex());
    // The text is first cut to 1023 characters, then the prefix "[MM/DD hh:mm:ss] [INFO] [F] "
    // adds 28. Without a second cut the line would have 1051.
    EXPECT_EQ(logger.getViewList().front().text.size(), 1023u);
}

using LoggerConcurrency = LoggerTest;

TEST_F(LoggerConcurrency, LinesOfAllThreadsArriveWhole)
{
    // No view limit, so that all 800 lines can be counted, and a file level of 2, so that INFO
    // reaches the file too.
    settings("MaxViewLine=-1\nFileLogLevel=2\n");
    constexpr int threads = 4;
    constexpr int lines = 200;
    {
        System::Logger logger(store);
        std::vector<std::thread> workers;
        for (int t = 0; t < threads; ++t)
            workers.emplace_back([t] {
                for (int i = 0; i < lines; ++i)
                    System::Log::info("W", "thread %d line %d", t, i);
            });
        // All workers must have finished before counting, or lines could still be missing.
        for (auto& worker : workers)
            worker.join();
        std::lock_guard lock(logger.getMutex());
        EXPECT_EQ(logger.getViewList().size(), static_cast<size_t>(threads * lines));
    }
    std::string text = onlyLogFile();
    // Each message ends in one line break, so 4 threads with 200 lines give 800. Had the lines
    // been spread over several files, onlyLogFile() would return an empty string and the count
    // would be 0.
    EXPECT_EQ(static_cast<int>(std::count(text.begin(), text.end(), '\n')), threads * lines);
}
