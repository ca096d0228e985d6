/*
 * Checks the wildcard matcher, the name comparison and the folder listing that combines filtering
 * with sorted output. The first two are tested on plain strings; the listing runs against a
 * temporary folder of small files, a subfolder and a dangling link. One vector is handed to
 * successive listings, so the tests also fix what happens to its earlier contents.
 */
#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/os/DirectoryListing.h"
#include "support/TempFolder.h"

using namespace Platform::Os;

TEST(Wildcard, Matches)
{
    struct Case {
        const char* pattern;
        const char* name;
        bool matches;
    };
    // A pattern ending in ".*" also takes a name with no dot: "name.*" matches "name" but not
    // "names", and "*.*" matches "noext".
    const Case cases[] = {
        { "*.log", "a.log", true },
        { "*.log", "A.LOG", true },
        { "*.log", "a.log1", false },
        { "*.log", "a.lo", false },
        { "*.log", ".log", true },
        { "*.log", "a.b.log", true },
        { "*", "anything.at.all", true },
        { "*", "noext", true },
        { "*.*", "noext", true },
        { "*.*", "a.b", true },
        { "name.*", "name", true },
        { "name.*", "name.txt", true },
        { "name.*", "names", false },
        { "?.txt", "a.txt", true },
        { "?.txt", "ab.txt", false },
        { "?.txt", "日.txt", true }, // one character, three bytes
        { "clip*.png", "clip0001.png", true },
        { "clip*.png", "clop0001.png", false },
        { "a*b*c", "axxbyyc", true },
        { "a*b*c", "axxbyy", false },
        { "ÄRGER.txt", "ärger.TXT", true }, // letters beyond ASCII fold too
        { "", "", true },
        { "", "a", false },
    };
    for (const auto& c : cases)
        EXPECT_EQ(matchesWildcard(c.pattern, c.name), c.matches) << c.pattern << " / " << c.name;
}

TEST(Wildcard, NameOrderIgnoresCaseButIsTotal)
{
    EXPECT_LT(compareNames("apple", "Banana"), 0);
    EXPECT_GT(compareNames("banana", "Apple"), 0);
    EXPECT_LT(compareNames("a", "ab"), 0);
    // Names that differ only in case still need a fixed order, or their place in a sorted list
    // would be left to chance.
    EXPECT_NE(compareNames("A", "a"), 0);
    EXPECT_EQ(compareNames("A", "a"), -compareNames("a", "A"));
    EXPECT_EQ(compareNames("same", "same"), 0);
    // Bytes that are not UTF-8 still compare without harm.
    EXPECT_NE(compareNames("\xff", "\xfe"), 0);
}

TEST(DirectoryListing, SortedCaseInsensitivelyWithRecords)
{
    TestSupport::TempFolder folder("vetrel2-listing");
    const char* files[] = { "delta.log", "Charlie.log", "alpha.LOG", "bravo.log", "echo.txt", "foxtrot.log1" };
    for (const char* name : files)
        folder.write(name, std::string(7, 'x'));
    // The folder's name fits "*.log" as well, so it must be listed among the files.
    std::filesystem::create_directory(folder.file("golf.log"));
    std::filesystem::create_symlink(folder.file("missing"), folder.file("hotel.log")); // dangling

    std::vector<DirectoryEntry> entries;
    ASSERT_TRUE(listDirectory(folder.path(), "*.log", entries));
    std::vector<std::string> names;
    for (const auto& entry : entries) {
        names.push_back(entry.name);
        EXPECT_EQ(entry.isDirectory, entry.name == "golf.log") << entry.name;
        if (!entry.isDirectory) {
            EXPECT_EQ(entry.size, 7u);
        }
        EXPECT_GT(entry.writeTime, 1600000000LL * 1000000000LL) << entry.name;
    }
    // Plain byte order would put "Charlie.log" first, since capitals sort before small letters.
    EXPECT_EQ(names, (std::vector<std::string> { "alpha.LOG", "bravo.log", "Charlie.log", "delta.log", "golf.log" }));

    // Six files and one folder give 7; had the five earlier entries been kept, the size would be
    // 12.
    ASSERT_TRUE(listDirectory(folder.path(), "*", entries));
    EXPECT_EQ(entries.size(), 7u) << "every entry but the dangling link, without . and ..";
}

TEST(DirectoryListing, MissingFolderFails)
{
    // Starts with one entry, so the final check proves that a failed listing empties the vector.
    std::vector<DirectoryEntry> entries { DirectoryEntry {} };
    errno = 0;
    EXPECT_FALSE(listDirectory("/nonexistent-vetrel2/folder", "*", entries));
    EXPECT_EQ(errno, ENOENT);
    EXPECT_TRUE(entries.empty());
}
