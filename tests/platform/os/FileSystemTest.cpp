/*
 * Exercises path queries, folder creation, copying, deletion, whole-file replacement and the modes
 * of FileHandle on real files. Each test works in its own temporary folder, reads results back
 * with readFile and counts the folder's entries to catch leftovers. Failures are judged by errno
 * as well as by the return value. For writing there are two behaviours to keep apart:
 * OpenMode::write leaves the target untouched unless committed, while writeOpenAlways changes the
 * existing file.
 */
#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <string>
#include <sys/stat.h>

#include "platform/os/FileHandle.h"
#include "platform/os/FileSystem.h"
#include "support/TempFolder.h"

using namespace Platform::Os;
using TestSupport::readFile;

namespace {

class FileSystemTest : public ::testing::Test {
protected:
    // Counts the direct entries, subfolders included but not their contents; the iterator skips
    // "." and "..".
    size_t entryCount() const
    {
        size_t count = 0;
        for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(folder.path()))
            ++count;
        return count;
    }
    // GoogleTest builds a new fixture for each test, so the folder starts empty and the counts can
    // be exact.
    TestSupport::TempFolder folder { "vetrel2-fs" };
};

} // namespace

TEST_F(FileSystemTest, ExistenceAndFolders)
{
    std::string file = folder.write("file", "x");
    EXPECT_TRUE(pathExists(file));
    EXPECT_FALSE(isDirectory(file));
    EXPECT_TRUE(isDirectory(folder.path()));
    EXPECT_FALSE(pathExists(folder.file("none")));
    EXPECT_FALSE(pathExists(""));

    // Missing parents are made on the way, and the doubled and trailing slashes are tolerated.
    EXPECT_TRUE(createFolder(folder.file("a/b//c/")));
    EXPECT_TRUE(isDirectory(folder.file("a/b/c")));
    EXPECT_TRUE(createFolder(folder.file("a/b"))) << "an existing folder is fine";
    errno = 0;
    EXPECT_FALSE(createFolder(folder.file("file/sub")));
    EXPECT_EQ(errno, ENOTDIR);
    // A plain file already at the path is an error, unlike an existing folder, and is reported as
    // ENOTDIR.
    EXPECT_FALSE(createFolder(file));
    EXPECT_EQ(errno, ENOTDIR);
    EXPECT_FALSE(createFolder(""));
}

TEST_F(FileSystemTest, DeleteAndCopy)
{
    std::string source = folder.write("source", "content");
    EXPECT_TRUE(copyFile(source, folder.file("copy"), false));
    EXPECT_EQ(readFile(folder.file("copy")), "content");
    folder.write("other", "old");
    // With true as the last argument an existing target makes the copy fail and keeps its content;
    // with false it is overwritten.
    EXPECT_FALSE(copyFile(source, folder.file("other"), true));
    EXPECT_EQ(errno, EEXIST);
    EXPECT_EQ(readFile(folder.file("other")), "old");
    EXPECT_TRUE(copyFile(source, folder.file("other"), false));
    EXPECT_EQ(readFile(folder.file("other")), "content");
    EXPECT_FALSE(copyFile(folder.file("none"), folder.file("x"), false));
    EXPECT_EQ(errno, ENOENT);
    // A copy from a missing source must not leave an empty target behind.
    EXPECT_FALSE(pathExists(folder.file("x")));

    EXPECT_TRUE(deleteFile(folder.file("copy")));
    EXPECT_FALSE(deleteFile(folder.file("copy")));
    EXPECT_EQ(errno, ENOENT);
    // What remains is "source" and "other".
    EXPECT_EQ(entryCount(), 2u);
}

TEST_F(FileSystemTest, ReplaceFileIsAllOrNothing)
{
    std::string target = folder.write("settings.ini", "old");
    EXPECT_TRUE(replaceFile(target, "new content", 11));
    EXPECT_EQ(readFile(target), "new content");
    EXPECT_EQ(entryCount(), 1u) << "no temporary file is left behind";

    // Following a link keeps the link and replaces what it points to.
    std::filesystem::create_symlink(target, folder.file("link.ini"));
    EXPECT_TRUE(replaceFile(folder.file("link.ini"), "through link", 12));
    EXPECT_TRUE(std::filesystem::is_symlink(folder.file("link.ini")));
    EXPECT_EQ(readFile(target), "through link");

    // The parent folder is not created for the caller, so its absence is an error.
    EXPECT_FALSE(replaceFile(folder.file("missing/a.ini"), "x", 1));
    EXPECT_EQ(errno, ENOENT);
}

// At 255 bytes the name has no room for a suffix: a temporary name made by adding to it would be
// refused by the file system.
TEST_F(FileSystemTest, ReplaceFileWithTheLongestName)
{
    std::string target = folder.file(std::string(255, 'n')); // the longest name a folder takes
    EXPECT_TRUE(replaceFile(target, "x", 1));
    EXPECT_EQ(readFile(target), "x");
    EXPECT_EQ(entryCount(), 1u);
}

TEST_F(FileSystemTest, UncommittedWriteLeavesTheTargetAlone)
{
    std::string target = folder.write("project", "good");
    {
        // The inner scope makes the destructor run before the target is read back.
        FileHandle file;
        ASSERT_TRUE(file.open(target, OpenMode::write));
        ASSERT_EQ(file.write("bad", 3), 3);
        EXPECT_EQ(file.path(), target);
    } // destroyed without commit
    EXPECT_EQ(readFile(target), "good");
    EXPECT_EQ(entryCount(), 1u);

    FileHandle file;
    ASSERT_TRUE(file.open(target, OpenMode::write));
    ASSERT_EQ(file.write("better", 6), 6);
    // Closing successfully is not committing: the new bytes are dropped, and a later commit has
    // nothing to work on.
    EXPECT_TRUE(file.close(true));
    EXPECT_EQ(readFile(target), "good");
    EXPECT_FALSE(file.commit()) << "nothing left to commit";
}

TEST_F(FileSystemTest, HandleModes)
{
    std::string path = folder.write("f", "0123456789");
    FileHandle file;
    ASSERT_TRUE(file.open(path, OpenMode::read));
    EXPECT_EQ(file.size(), 10);
    EXPECT_EQ(file.seek(-3, SeekOrigin::end), 7);
    char buffer[8];
    // From offset 7 of 10 only three bytes are left, so the read is short although the buffer
    // holds eight.
    EXPECT_EQ(file.read(buffer, sizeof(buffer)), 3);
    EXPECT_EQ(file.seek(2, SeekOrigin::begin), 2);
    EXPECT_EQ(file.seek(1, SeekOrigin::current), 3);
    // From offset 3, going back 20 would land before the start, which is refused.
    EXPECT_EQ(file.seek(-20, SeekOrigin::current), -1);
    EXPECT_EQ(errno, EINVAL);
    EXPECT_EQ(file.write("x", 1), -1) << "read mode cannot write";
    EXPECT_EQ(errno, EBADF);

    // The same handle is opened again without a close. This mode keeps the ten bytes, so writing
    // at the end gives twelve, and a plain close is enough to keep them.
    ASSERT_TRUE(file.open(path, OpenMode::writeOpenAlways));
    EXPECT_EQ(file.seek(0, SeekOrigin::end), 10);
    EXPECT_EQ(file.write("AB", 2), 2);
    file.close();
    EXPECT_EQ(readFile(path), "0123456789AB");

    // A temporary file is visible under its name while open and gone after the close.
    ASSERT_TRUE(file.open(folder.file("tmp"), OpenMode::temporary));
    EXPECT_TRUE(pathExists(folder.file("tmp")));
    file.close();
    EXPECT_FALSE(pathExists(folder.file("tmp")));

    FileHandle closed;
    EXPECT_EQ(closed.read(buffer, 1), -1);
    EXPECT_EQ(closed.size(), -1);
}

// Replacing a file by renaming needs write permission on the folder only, so the target's own
// read-only mode has to be respected explicitly. The refusal comes at open, before anything is
// written.
TEST_F(FileSystemTest, ReadOnlyTargetIsNotReplaced)
{
    if (geteuid() == 0)
        GTEST_SKIP() << "the superuser may write read-only files";
    std::string target = folder.write("locked", "keep");
    chmod(target.c_str(), 0444);
    FileHandle file;
    EXPECT_FALSE(file.open(target, OpenMode::write));
    EXPECT_EQ(errno, EACCES);
    EXPECT_EQ(readFile(target), "keep");
}
