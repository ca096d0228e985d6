/*
 * Checks File against real files in a temporary folder: open modes, reads and seeks, replacement
 * of whole files, folder creation and searches. In the plain write mode the bytes stay out of the
 * target until the File is closed or destroyed normally, and an exception in between leaves the
 * old content. The other write modes work on the named file directly. Failures arrive as
 * exceptions, so tests compare the exception text and then look at what is left in the folder.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <sys/stat.h>

#include "TempDataFolders.h"
#include "foundation/File.h"
#include "foundation/StringHelper.h"
#include "support/LogCapture.h"
#include "support/TempFolder.h"

using System::File;
using System::toNarrow;
using System::toWide;
using TestSupport::readFile;

namespace {

class FileTest : public ::testing::Test {
protected:
    // File takes wide paths, while the helpers that prepare and read back files take narrow ones;
    // tests use both forms for the same file.
    std::wstring path(const std::string& name) const { return toWide(folder.file(name)); }
    std::string write(const std::string& name, const std::string& bytes) const { return folder.write(name, bytes); }
    // Sorted because a directory iterator gives entries in no fixed order. Tests use the list to
    // show that no working copy stays behind.
    std::vector<std::string> names() const
    {
        std::vector<std::string> list;
        for (const auto& entry : std::filesystem::directory_iterator(folder.path()))
            list.push_back(entry.path().filename().string());
        std::sort(list.begin(), list.end());
        return list;
    }
    // Returns a marker text when nothing is thrown, so a missing exception shows up as a plain
    // text mismatch. The message is copied into the result before the exception object goes away.
    static std::string whatOf(const std::function<void()>& action)
    {
        try {
            action();
        } catch (const std::exception& e) {
            return e.what();
        }
        return "(no exception)";
    }

    TestSupport::TempFolder folder { "vetrel2-file" };
};

} // namespace

TEST_F(FileTest, OpenModesOnAnExistingFile)
{
    struct Case {
        int mode;
        const char* written;
        const char* contentAfterClose; // nullptr: the file is gone
    };
    // Writing three bytes over "old-content" tells the modes apart: the replacing modes leave
    // "NEW", while modeWriteOpenAlways keeps the rest and leaves "NEW-content".
    const Case cases[] = {
        { File::modeRead, "", "old-content" },
        { File::modeWrite, "NEW", "NEW" },
        { File::modeWriteShareRead, "NEW", "NEW" },
        { File::modeWriteOpenAlways, "NEW", "NEW-content" },
        { File::modeTemporary, "NEW", nullptr },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mode);
        std::string name = "mode" + std::to_string(c.mode) + ".bin";
        write(name, "old-content");
        File file;
        file.open(path(name), c.mode);
        EXPECT_TRUE(file.isOpen());
        if (c.mode == File::modeRead) {
            // Exactly the 11 bytes of the content with no room for a terminator, hence the string
            // built with an explicit length.
            char buffer[11];
            file.readBlock(buffer, sizeof(buffer));
            EXPECT_EQ(std::string(buffer, sizeof(buffer)), "old-content");
        } else {
            file.write(c.written, std::strlen(c.written));
        }
        file.close();
        EXPECT_FALSE(file.isOpen());
        if (c.contentAfterClose) {
            EXPECT_EQ(readFile(folder.file(name)), c.contentAfterClose);
        } else {
            EXPECT_FALSE(File::exists(path(name)));
        }
    }
    // Nothing else (no half-written copies) is left in the folder.
    EXPECT_EQ(names(), (std::vector<std::string> { "mode0.bin", "mode1.bin", "mode2.bin", "mode3.bin" }));
}

TEST_F(FileTest, WriteModesCreateMissingFiles)
{
    // modeRead is left out because it needs an existing file.
    for (int mode : { File::modeWrite, File::modeWriteShareRead, File::modeWriteOpenAlways, File::modeTemporary }) {
        SCOPED_TRACE(mode);
        std::string name = "new" + std::to_string(mode);
        File file;
        file.open(path(name), mode);
        file.write("abc", 3);
        // A move by 0 from the current position changes nothing and returns the offset, here the 3
        // bytes written.
        EXPECT_EQ(file.seek(0, File::seekCurrent), 3);
        EXPECT_EQ(file.size(), 3);
        if (mode == File::modeTemporary) {
            // Read back through the same handle before it goes.
            file.seek(0);
            char back[3];
            file.readBlock(back, 3);
            EXPECT_EQ(std::string(back, 3), "abc");
        }
        file.close();
        if (mode != File::modeTemporary) {
            EXPECT_EQ(readFile(folder.file(name)), "abc");
        }
    }
}

TEST_F(FileTest, MissingFileGivesTheOpenFailureText)
{
    TestSupport::LogCapture log;
    std::wstring missing = path("missing.txt");
    std::string text = whatOf([&] {
        File file;
        file.open(missing, File::modeRead);
    });
    // The exception gives only the path; the system's reason is found in the log line before it.
    EXPECT_EQ(text, "failed to open file.\n\n[Note]\n" + toNarrow(missing) + "\n\n[Place]\nSystem::File::open()");
    // Two lines are expected because the low-level failure is logged first and the open failure,
    // the one that is thrown, after it.
    ASSERT_GE(log.lines().size(), 2u);
    EXPECT_EQ(log.lines()[0].text,
        "Platform::Os::FileHandle::open() failed in System::File::open() [No such file or directory] (HRESULT: "
        "0x80070002)");
}

TEST_F(FileTest, OpenFailuresAreErrorsNotCrashes)
{
    write("plain", "x");
    struct Case {
        std::string path;
        int mode;
    };
    const Case cases[] = {
        { folder.file("no/such/folder/a.ini"), File::modeWrite },
        { folder.file("no/such/folder/a.log"), File::modeWriteShareRead },
        { folder.file("plain/below-a-file"), File::modeWriteOpenAlways },
        { folder.file("plain/below-a-file"), File::modeWrite },
        { folder.path(), File::modeRead }, // a folder is no file
        { folder.path(), File::modeWrite }, // nor can a file replace it
        { folder.file("a"), 7 }, // no such mode
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path + " mode " + std::to_string(c.mode));
        File file;
        EXPECT_THROW(file.open(toWide(c.path), c.mode), std::exception);
        // A failed open must leave the object closed, so that later calls fail cleanly instead of
        // using a stale handle.
        EXPECT_FALSE(file.isOpen());
        EXPECT_THROW(file.write("x", 1), std::exception) << "a closed file is an error too";
    }
}

TEST_F(FileTest, ReadBlockPastTheEndIsAShortRead)
{
    write("data.bin", std::string(200, 'd'));
    File file;
    file.open(path("data.bin"), File::modeRead);
    EXPECT_EQ(file.size(), 200);
    // Ten bytes before the end of 200 gives offset 190, the position the reads below start from.
    EXPECT_EQ(file.seek(-10, File::seekEnd), 190);
    char buffer[100];
    // Asks for 100 bytes where 10 are left. readBlock wants the full amount and throws, while read
    // returns 10 and then 0 at the end.
    std::string text = whatOf([&] { file.readBlock(buffer, sizeof(buffer)); });
    EXPECT_EQ(text, "No data available\n\n[Place]\nSystem::File::readBlock()");
    // The plain read accepts what there is.
    file.seek(190);
    EXPECT_EQ(file.read(buffer, sizeof(buffer)), 10u);
    EXPECT_EQ(file.read(buffer, sizeof(buffer)), 0u);
}

TEST_F(FileTest, WholeFileWriteReplacesTheTargetOnlyWhenFinished)
{
    write("settings.ini", "good");
    // Set before the rewrite, to show that the replacing file takes over the permissions of the
    // one it replaces.
    chmod(folder.file("settings.ini").c_str(), 0600);
    {
        // The inner scope matters: the destructor at its end finishes the file without a call to
        // close.
        File file;
        file.open(path("settings.ini"), File::modeWrite);
        file.write("better", 6);
        EXPECT_EQ(readFile(folder.file("settings.ini")), "good") << "old content until the file is finished";
    }
    EXPECT_EQ(readFile(folder.file("settings.ini")), "better");
    struct stat info;
    ASSERT_EQ(stat(folder.file("settings.ini").c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600u) << "a private file stays private";

    // An exception between the writes leaves the good file as it was.
    EXPECT_THROW(
        {
            File file;
            file.open(path("settings.ini"), File::modeWrite);
            file.write("half", 4);
            throw std::runtime_error("conversion failed");
        },
        std::runtime_error);
    EXPECT_EQ(readFile(folder.file("settings.ini")), "better");
    // The copy holding "half" is gone as well, not merely left out of the target.
    EXPECT_EQ(names(), std::vector<std::string> { "settings.ini" });
}

TEST_F(FileTest, WriteShareReadIsReadableWhileOpen)
{
    File log;
    log.open(path("run.log"), File::modeWriteShareRead);
    log.write("line\r\n", 6);
    // The bytes can be read by others at once, before close, because this mode writes to the named
    // file itself.
    EXPECT_EQ(readFile(folder.file("run.log")), "line\r\n");
    File reader;
    reader.open(path("run.log"), File::modeRead);
    EXPECT_EQ(reader.size(), 6);
}

TEST_F(FileTest, MovedFileKeepsItsHandle)
{
    File first;
    first.open(path("moved.txt"), File::modeWriteShareRead);
    // From here second owns the open file; writing and closing go through it, and first no longer
    // takes part.
    File second = std::move(first);
    second.write("ok", 2);
    second.close();
    EXPECT_EQ(readFile(folder.file("moved.txt")), "ok");
}

TEST_F(FileTest, DeleteOnDestroy)
{
    std::string name = write("temp.tmp", "x");
    {
        File::deleteOnDestroy guard(toWide(name));
        EXPECT_TRUE(File::exists(toWide(name)));
    }
    EXPECT_FALSE(File::exists(toWide(name)));
    {
        // Neither a file that is already gone nor an empty guard may raise an error: an exception
        // leaving a destructor would end the program.
        File::deleteOnDestroy alreadyGone(toWide(name));
        File::deleteOnDestroy empty;
    }
    SUCCEED();
}

TEST_F(FileTest, CreateDirectoryWithParents)
{
    File::createDirectory(path("a/b/c"));
    EXPECT_TRUE(File::isDirectory(path("a/b/c")));
    File::createDirectory(path("a/b/c/")); // already there
    write("file", "x");
    TestSupport::LogCapture log;
    // ENOTDIR is 20, or 0x14, which gives the 0x80070014 in the text.
    std::string text = whatOf([&] { File::createDirectory(path("file/sub")); });
    EXPECT_EQ(text,
        "Platform::Os::createFolder() failed.\n\n[Note]\nHRESULT: 0x80070014\nNot a directory\n\n[Place]\n"
        "System::File::createDirectory()");
    EXPECT_THROW(File::createDirectory(path("file")), std::exception) << "a file is in the way";
}

TEST_F(FileTest, FindFilesSortedWithTheExactExtensionLength)
{
    // For "*.log" these names try the edges: "d.LOG" matches because case is ignored, "e.log1" and
    // "f.lo" have extensions of the wrong length, and "log" has none.
    for (const char* name : { "c.log", "a.log", "B.log", "d.LOG", "e.log1", "f.lo", "g.txt", "log" })
        write(name, "12345");
    // A folder whose name fits the pattern must not be listed among the files.
    std::filesystem::create_directory(folder.file("sub.log"));
    std::wstring dir = toWide(folder.path());

    std::vector<std::wstring> withFolder;
    // The second argument is put before each found name; without it the bare names come back, as
    // further down.
    for (const auto& record : File::findFiles(dir + L"/*.log", dir)) {
        withFolder.push_back(record.path);
        EXPECT_EQ(record.size, 5u);
        EXPECT_GT(record.writeTime, 0);
    }
    EXPECT_EQ(
        withFolder, (std::vector<std::wstring> { dir + L"/a.log", dir + L"/B.log", dir + L"/c.log", dir + L"/d.LOG" }));

    std::vector<std::wstring> bare;
    for (const auto& record : File::findFiles(dir + L"/?.l*"))
        bare.push_back(record.path);
    // "?.l*" asks for an extension of length 2 ("l*" as written), so only f.lo is kept.
    EXPECT_EQ(bare, std::vector<std::wstring> { L"f.lo" });

    // By the same length rule "*.*" asks for an extension of one character, which none of these
    // files has, so it does not list everything.
    for (const wchar_t* nothing : { L"/*.*", L"/*", L"/log.*", L"/*.xyz" })
        EXPECT_TRUE(File::findFiles(dir + nothing).empty()) << toNarrow(nothing);
    // A missing folder gives an empty list, not an exception.
    EXPECT_TRUE(File::findFiles(dir + L"/missing/*.log").empty());
}

TEST_F(FileTest, FindFilesExpandsThePattern)
{
    TestSupport::TempDataFolders folders;
    std::wstring log = L"%Log%";
    // Expanding also creates the Log folder, without which the open below would fail.
    System::FileName::expandVariable(log);
    File file;
    file.open(log + L"/vetrel2_1.log", File::modeWriteShareRead);
    file.close();
    auto found = File::findFiles(L"%Log%/*.log", L"%Log%");
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0].path, log + L"/vetrel2_1.log");
}

TEST_F(FileTest, FindDirectoriesSkipsDotNames)
{
    for (const char* name : { "zeta", "Alpha", ".hidden", "beta" })
        std::filesystem::create_directory(folder.file(name));
    write("file", "x");
    std::vector<std::wstring> found;
    for (const auto& record : File::findDirectories(toWide(folder.path()) + L"/*"))
        found.push_back(record.path);
    // Names are ordered without regard to case, and the plain file is left out along with
    // ".hidden".
    EXPECT_EQ(found, (std::vector<std::wstring> { L"Alpha", L"beta", L"zeta" }));
}

TEST(FileList, SortedByUtf16CodeUnits)
{
    std::vector<File::FoundFile> records;
    // In UTF-16, U+10000 begins with the unit D800, which is below FFFD. Compared as 32-bit
    // characters it would come last instead.
    for (const wchar_t* path : { L"b", L"ab", L"a", L"B", L"\xFFFD", L"\U00010000" })
        records.push_back({ path, 0, 0 });
    std::vector<std::wstring> sorted;
    // The sorted list holds pointers, not copies, so records has to stay alive and unchanged while
    // it is read.
    for (const auto* record : File::sortFileList(records))
        sorted.push_back(record->path);
    // Upper case before lower, a prefix first, and a character beyond U+FFFF (a surrogate
    // pair in UTF-16) before U+FFFD.
    EXPECT_EQ(sorted, (std::vector<std::wstring> { L"B", L"a", L"ab", L"b", L"\U00010000", L"\xFFFD" }));
}
