/*
 * Checks how a leading %Name% in a path is replaced, and how names, timestamps and file filters
 * are taken apart or built. The variables live in one table shared by the whole process, filled
 * from the environment at the first expansion, which also creates the data folders. A test that
 * changes the environment after that point has to empty the table through FileNameProbe before it
 * expands again. The tests on name parts and filters need no such set-up.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <string>
#include <thread>
#include <vector>

#include "TempDataFolders.h"
#include "foundation/File.h"
#include "foundation/FileName.h"
#include "foundation/FileNameProbe.h"
#include "foundation/StringHelper.h"
#include "platform/os/KnownFolders.h"
#include "support/LogCapture.h"

using System::FileName;
using System::FileNameProbe;
using System::toWide;

namespace {

// Each name serves both as the variable and as the folder below the data folder. %AppData% and
// %AppInstall% are absent because they lead elsewhere.
const wchar_t* const dataFolderNames[] = { L"Plugin", L"Script", L"Default", L"Alias", L"Preset", L"Figure",
    L"Transition", L"Language", L"Backup", L"Log" };

// Takes its argument by value because expandVariable rewrites the string in place; the tests can
// then pass literals.
std::wstring expanded(std::wstring path)
{
    FileName::expandVariable(path);
    return path;
}

class PathVariables : public ::testing::Test {
protected:
    std::wstring config() const { return toWide(folders.configHome()) + L"/vetrel2"; }
    std::wstring data() const { return toWide(folders.dataHome()) + L"/vetrel2"; }

    // gtest builds a new fixture for each test, so every test starts with its own temporary config
    // and data folders.
    TestSupport::TempDataFolders folders;
};

} // namespace

TEST_F(PathVariables, FirstExpansionNamesAndCreatesTheFolders)
{
    // No program folder "data" beside the test program, so the data folder is the XDG one.
    ASSERT_FALSE(System::File::isDirectory(toWide(Platform::Os::programFolder()) + L"/data"));
    EXPECT_EQ(expanded(L"%AppData%/style.conf"), config() + L"/style.conf");
    EXPECT_TRUE(System::File::isDirectory(config()));
    // Only %AppData% has been expanded so far, yet the data folder exists: filling the table
    // creates the folders of all variables, not just the one asked for.
    EXPECT_TRUE(System::File::isDirectory(data()));
    for (const wchar_t* name : dataFolderNames) {
        std::wstring variable = std::wstring(L"%") + name + L"%";
        EXPECT_EQ(expanded(variable + L"/x"), data() + L"/" + name + L"/x") << System::toNarrow(variable);
        EXPECT_TRUE(System::File::isDirectory(data() + L"/" + name)) << System::toNarrow(variable);
    }
}

TEST_F(PathVariables, LeadingVariableOnly)
{
    const std::wstring log = data() + L"/Log";
    struct Case {
        const wchar_t* path;
        std::wstring expected;
    };
    // The name has to start at the first character and match exactly, case included. Once it is
    // known, its later occurrences are replaced too, as in "%Log%/%Log%", while another variable
    // further on stays literal. In "%%Log%/x" the first two signs enclose an empty name, so
    // nothing matches.
    const Case cases[] = {
        { L"no variable/at all", L"no variable/at all" },
        { L"%Unknown%/x.txt", L"%Unknown%/x.txt" },
        { L"a/%Log%/x.log", L"a/%Log%/x.log" },
        { L"%Log%/%Log%", log + L"/" + log },
        { L"%Log%/%Backup%", log + L"/%Backup%" },
        { L"%%Log%/x", L"%%Log%/x" },
        { L"100%", L"100%" },
        { L"%Log", L"%Log" },
        { L"%", L"%" },
        { L"%log%/case matters", L"%log%/case matters" },
        { L"%Log%", log },
    };
    for (const auto& c : cases)
        EXPECT_EQ(expanded(c.path), c.expected) << System::toNarrow(c.path);
}

TEST_F(PathVariables, AppInstallIsTheShippedDataOfTheBuildTree)
{
    // The build copies data/ to <build>/share/vetrel2, a few folders above the test program.
    std::wstring install = expanded(L"%AppInstall%");
    // Only the end is compared, since the place of the build folder differs between machines.
    EXPECT_TRUE(install.ends_with(L"/share/vetrel2")) << System::toNarrow(install);
    EXPECT_TRUE(System::File::exists(install + L"/system.conf")) << System::toNarrow(install);
}

TEST_F(PathVariables, AppInstallCanBeNamedByTheEnvironment)
{
    // Has to be set before the first expansion in this test, which fixes the value in the table.
    setenv("VETREL2_APP_INSTALL", folders.root().file("install").c_str(), 1);
    EXPECT_EQ(expanded(L"%AppInstall%/system.conf"), toWide(folders.root().file("install/system.conf")));
}

TEST_F(PathVariables, ResetReadsTheEnvironmentAgain)
{
    EXPECT_EQ(expanded(L"%AppData%"), config());
    TestSupport::TempFolder other("vetrel2-other");
    setenv("XDG_CONFIG_HOME", other.path().c_str(), 1);
    // The new environment has no effect yet, because the table still holds the earlier folder.
    EXPECT_EQ(expanded(L"%AppData%"), config()) << "filled once";
    FileNameProbe::resetVariableList();
    EXPECT_EQ(expanded(L"%AppData%"), toWide(other.path()) + L"/vetrel2");
}

TEST_F(PathVariables, UnwritableDataFolderFailsWithTheErrorAndKeepsTheTable)
{
    // A file where the data base folder should be: creating folders below it must fail
    // (this holds even for a user who may write everywhere).
    std::string blocker = folders.root().write("blocker", "x");
    setenv("XDG_DATA_HOME", blocker.c_str(), 1);
    // Without this the old table would answer and no folder would be created below the blocker.
    FileNameProbe::resetVariableList();
    TestSupport::LogCapture log;
    std::wstring path = L"%Log%/a.log";
    try {
        FileName::expandVariable(path);
        FAIL() << "expected an exception";
    } catch (const std::exception& e) {
        // The text has to name the failing call, the place that reported it and the system's
        // reason.
        std::string text = e.what();
        EXPECT_NE(text.find("Platform::Os::createFolder() failed."), std::string::npos) << text;
        EXPECT_NE(text.find("[Place]\nSystem::File::createDirectory()"), std::string::npos) << text;
        EXPECT_NE(text.find("Not a directory"), std::string::npos) << text;
    }
    EXPECT_TRUE(log.contains("ERROR", "Platform::Os::createFolder() failed"));
    // Every variable is still known, so later paths do not stay literal "%Log%/..." names.
    EXPECT_EQ(expanded(L"%Log%/a.log"), toWide(blocker) + L"/vetrel2/Log/a.log");
    EXPECT_EQ(expanded(L"%AppData%/x"), config() + L"/x");
}

TEST(FileNameParts, DirectoryTitleAndExtension)
{
    struct Case {
        const wchar_t* path;
        const wchar_t* directory;
        const wchar_t* title;
        const wchar_t* extension;
    };
    // The last dot after the last slash starts the extension, which is lowered, also beyond ASCII,
    // while the title keeps its case. So "name.tar.gz" splits into "name.tar" and "gz", the dot in
    // the folder "b.d" is ignored, and ".hidden" is all extension with an empty title.
    const Case cases[] = {
        { L"/a/b/name.txt", L"/a/b", L"name", L"txt" },
        { L"/a/b/NAME.TXT", L"/a/b", L"NAME", L"txt" },
        { L"/a/b.d/name", L"/a/b.d", L"name", L"" },
        { L"/a/name.tar.gz", L"/a", L"name.tar", L"gz" },
        { L"name.Ext", L"", L"name", L"ext" },
        { L"name", L"", L"name", L"" },
        { L"/a/", L"/a", L"", L"" },
        { L"/a/.hidden", L"/a", L"", L"hidden" },
        { L"/a/trailing.", L"/a", L"trailing", L"" },
        { L"/a/Ä.ÄBC", L"/a", L"Ä", L"äbc" },
        { L"", L"", L"", L"" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(System::toNarrow(c.path));
        EXPECT_EQ(FileName::getDirectory(c.path), c.directory);
        EXPECT_EQ(FileName::getFileTitle(c.path), c.title);
        EXPECT_EQ(FileName::getExtension(c.path), c.extension);
    }
}

TEST(FileNameParts, TimestampName)
{
    // 2026-12-13 18:20:07.042 UTC, read back in UTC.
    const char* oldZone = std::getenv("TZ");
    // Copied at once, since setenv may invalidate the pointer getenv returned. Afterwards oldZone
    // only tells whether TZ was set at all.
    std::string savedZone = oldZone ? oldZone : "";
    setenv("TZ", "UTC", 1);
    // Makes the C library take up the changed TZ for local time.
    tzset();
    auto time = std::chrono::system_clock::time_point(std::chrono::milliseconds(1797186007042LL));
    EXPECT_EQ(
        FileName::makeTimestampName(L"/logs/", L"vetrel2", L"log", time), L"/logs/vetrel2_2026-12-13_18-20-07-042.log");
    // The limit applies to name and stamp together, before the extension: of 300 letters 259
    // remain, the stamp is lost, and ".x" still follows.
    std::wstring longName(300, L'n');
    std::wstring cut = FileName::makeTimestampName(L"/f/", longName, L"x", time);
    EXPECT_EQ(cut, L"/f/" + std::wstring(259, L'n') + L".x");
    if (oldZone)
        setenv("TZ", savedZone.c_str(), 1);
    else
        unsetenv("TZ");
    tzset();
}

TEST_F(PathVariables, TimestampNameIsExpanded)
{
    std::wstring name = FileName::makeTimestampName(L"%Log%/", L"vetrel2", L"log");
    EXPECT_TRUE(name.starts_with(data() + L"/Log/vetrel2_")) << System::toNarrow(name);
    EXPECT_TRUE(name.ends_with(L".log"));
    // The stamp has a fixed width of 23 characters, so any sample of it gives the right length
    // even though the time is not known here.
    EXPECT_EQ(name.size(), (data() + L"/Log/vetrel2_2026-12-13_18-20-07-042.log").size());
}

TEST(FileNameFilters, ExtensionsIndexesAndEntries)
{
    // Labels and pattern lists alternate, each ended by a NUL. The literal's own final NUL adds
    // the empty string that ends the list.
    const wchar_t filter[] = L"Movie\0*.avi;*.MP4\0Image\0*.png;*.jpg;*.jpeg\0All files\0*.*\0";
    EXPECT_EQ(
        FileName::getFilterExtensions(filter), (std::vector<std::wstring> { L"avi", L"mp4", L"png", L"jpg", L"jpeg" }));

    struct IndexCase {
        const wchar_t* file;
        int index;
    };
    // Indexes count from 1, and 0 means no match. The whole extension is compared, so "jp" does
    // not match "jpg", and "*.*" does not catch the names left over.
    const IndexCase indexes[] = {
        { L"/a/clip.MP4", 1 },
        { L"clip.avi", 1 },
        { L"b/photo.jpeg", 2 },
        { L"photo.jp", 0 },
        { L"noextension", 0 },
        { L"/a.png/file", 0 },
    };
    for (const auto& c : indexes)
        EXPECT_EQ(FileName::findFilterIndex(filter, c.file), c.index) << System::toNarrow(c.file);

    // Unlike findFilterIndex, this counts entries from 0, so the entry found as 1 above is 0 here.
    EXPECT_EQ(FileName::getFilterExtension(filter, 0), L"avi");
    EXPECT_EQ(FileName::getFilterExtension(filter, 1), L"png");
    EXPECT_EQ(FileName::getFilterExtension(filter, 2), L"") << "*.* names no extension";
    EXPECT_EQ(FileName::getFilterExtension(filter, 3), L"") << "no such entry";
    EXPECT_EQ(FileName::getFilterExtension(filter, -1), L"");

    // With the implied terminator this is two NULs, a list without entries.
    const wchar_t empty[] = L"\0";
    EXPECT_TRUE(FileName::getFilterExtensions(empty).empty());
    EXPECT_EQ(FileName::findFilterIndex(empty, L"a.avi"), 0);
    EXPECT_EQ(FileName::findFilterIndex(nullptr, L"a.avi"), 0);
}

TEST(PathVariablesConcurrency, FirstExpansionFromManyThreads)
{
    TestSupport::TempDataFolders folders;
    const std::wstring expected = toWide(folders.dataHome()) + L"/vetrel2/Log/a.log";
    // Sized before the threads start: each thread writes only its own element, so no lock is
    // needed as long as the vector does not grow.
    std::vector<std::wstring> results(8);
    std::vector<std::thread> threads;
    for (size_t i = 0; i < results.size(); ++i)
        threads.emplace_back([&results, i] { results[i] = expanded(L"%Log%/a.log"); });
    for (auto& thread : threads)
        thread.join();
    for (const auto& result : results)
        EXPECT_EQ(result, expected);
}
