/*
 * Wraps one file descriptor and gives each open mode its own ending. In write mode the bytes go to
 * a new file beside the target, and only a commit gives that file its final name; closing with
 * discard, destroying the handle or reopening it removes the unfinished file instead. Reads and
 * writes loop over partial results. Clean-up steps restore errno, so that the caller sees the
 * error that caused the failure.
 */
#include "platform/os/FileHandle.h"

#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

#include "platform/os/TemporaryFiles.h"

namespace Platform::Os {

namespace {

// Keeps errno across clean-up calls, so the caller sees the failure that mattered.
class ErrnoKeeper {
public:
    ErrnoKeeper()
        : saved_(errno)
    {
    }
    // Restores what errno held at construction, so the keeper must be made after the failing call
    // and before the first clean-up call.
    ~ErrnoKeeper() { errno = saved_; }

private:
    int saved_;
};

// The folder to sync after a rename: "/a/b" gives "/a", "/b" gives "/", and a bare "b" gives ".".
std::string folderOf(const std::string& path)
{
    auto slash = path.find_last_of('/');
    if (slash == std::string::npos)
        return ".";
    if (slash == 0)
        return "/";
    return path.substr(0, slash);
}

// A symbolic link is followed, so replacing the file keeps the link.
std::string resolveTarget(const std::string& path)
{
    struct stat info;
    if (lstat(path.c_str(), &info) != 0 || !S_ISLNK(info.st_mode))
        return path;
    ErrnoKeeper keep;
    char resolved[PATH_MAX];
    if (!realpath(path.c_str(), resolved))
        return path;
    return resolved;
}

// Creates a new, empty file beside target for the whole-file writer.
int createSibling(const std::string& target, std::string& tempPath)
{
    // Shared by all threads: together with the process number it gives each attempt a different
    // number to build a name from.
    static std::atomic<unsigned> counter { 0 };
    bool shortName = false;
    for (int attempt = 0; attempt < 100; ++attempt) {
        // A name near the length limit leaves no room for a suffix: use a short name instead.
        tempPath = temporaryFileName(target, shortName, getpid(), counter++);
        // O_EXCL makes the call fail on an existing name instead of opening somebody else's file;
        // the loop then tries the next number, up to 100 attempts in all.
        int fd = ::open(tempPath.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd >= 0)
            return fd;
        if (errno == ENAMETOOLONG && !shortName)
            shortName = true;
        else if (errno != EEXIST)
            return -1;
    }
    return -1;
}

int openWriteTarget(const std::string& path, std::string& target, std::string& tempPath)
{
    target = resolveTarget(path);
    struct stat info;
    bool exists = stat(target.c_str(), &info) == 0;
    if (exists) {
        // The target must be replaceable the way it could be overwritten in place.
        if (S_ISDIR(info.st_mode)) {
            errno = EISDIR;
            return -1;
        }
        // A rename needs write permission on the folder only, so without this test a read-only
        // file would be replaced.
        if (access(target.c_str(), W_OK) != 0)
            return -1;
    }
    int fd = createSibling(target, tempPath);
    if (fd >= 0 && exists) {
        ErrnoKeeper keep;
        // The new file keeps the permissions of the one it replaces (settings may be private).
        (void)fchmod(fd, info.st_mode & 07777);
    }
    return fd;
}

// A rename is lasting only once the folder itself is on disk. Failures are ignored, since the new
// file is already in place by then.
void syncFolder(const std::string& path)
{
    ErrnoKeeper keep;
    int fd = ::open(folderOf(path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return;
    (void)fsync(fd);
    ::close(fd);
}

} // namespace

// Without an explicit commit or close, a write-mode file is dropped and its target stays as it
// was.
FileHandle::~FileHandle() { close(true); }

// The source is left with fd_ at -1, so its destructor neither closes the descriptor nor removes
// the file that now belongs here.
FileHandle::FileHandle(FileHandle&& other) noexcept
    : fd_(std::exchange(other.fd_, -1))
    , mode_(other.mode_)
    , path_(std::move(other.path_))
    , tempPath_(std::move(other.tempPath_))
{
}

FileHandle& FileHandle::operator=(FileHandle&& other) noexcept
{
    if (this != &other) {
        close(true);
        fd_ = std::exchange(other.fd_, -1);
        mode_ = other.mode_;
        path_ = std::move(other.path_);
        tempPath_ = std::move(other.tempPath_);
    }
    return *this;
}

bool FileHandle::open(const std::string& path, OpenMode mode)
{
    // Done before anything else, so even a failed open leaves the handle closed and the earlier
    // unfinished file removed.
    close(true);
    int fd = -1;
    std::string target = path;
    std::string tempPath;
    switch (mode) {
    case OpenMode::read:
        fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
        break;
    case OpenMode::write:
        fd = openWriteTarget(path, target, tempPath);
        break;
    case OpenMode::writeShareRead:
        fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
        break;
    case OpenMode::writeOpenAlways:
        fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0666);
        break;
    case OpenMode::temporary:
        fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
        break;
    default:
        errno = EINVAL;
        return false;
    }
    if (fd < 0)
        return false;
    struct stat info;
    // The system lets a folder be opened for reading, and only later reads would fail; this
    // reports it at once.
    if (mode == OpenMode::read && fstat(fd, &info) == 0 && S_ISDIR(info.st_mode)) {
        ::close(fd);
        errno = EISDIR;
        return false;
    }
    fd_ = fd;
    mode_ = mode;
    // In write mode this is the path with its link resolved, because commit renames over it.
    path_ = target;
    tempPath_ = tempPath;
    return true;
}

void FileHandle::reset()
{
    fd_ = -1;
    path_.clear();
    tempPath_.clear();
}

bool FileHandle::close(bool discard)
{
    if (fd_ < 0)
        return true;
    // commit closes the descriptor and resets the handle itself, whether it succeeds or not.
    if (mode_ == OpenMode::write && !discard)
        return commit();
    ErrnoKeeper keep;
    ::close(fd_);
    if (mode_ == OpenMode::write)
        ::unlink(tempPath_.c_str());
    else if (mode_ == OpenMode::temporary)
        ::unlink(path_.c_str());
    reset();
    return true;
}

bool FileHandle::commit()
{
    if (fd_ < 0 || mode_ != OpenMode::write) {
        errno = EBADF;
        return false;
    }
    // The data must reach the disk before the rename; otherwise a crash could leave the target's
    // name on an incomplete file.
    bool ok = fsync(fd_) == 0;
    // close stands first in the condition so that the descriptor is released even when fsync
    // failed.
    if (::close(fd_) != 0 && ok)
        ok = false;
    if (ok)
        ok = ::rename(tempPath_.c_str(), path_.c_str()) == 0;
    if (ok) {
        syncFolder(path_);
    } else {
        ErrnoKeeper keep;
        ::unlink(tempPath_.c_str());
    }
    reset();
    return ok;
}

// The target given at open plays no part here. The unfinished file was made beside that target, so
// path must lie on the same file system for the rename or the link to work.
bool FileHandle::commitAs(const std::string& path)
{
    if (fd_ < 0 || mode_ != OpenMode::write) {
        errno = EBADF;
        return false;
    }
    if (fsync(fd_) != 0)
        return false;
    // Never replaces: a file that appeared under that name meanwhile is kept.
    if (::renameat2(AT_FDCWD, tempPath_.c_str(), AT_FDCWD, path.c_str(), RENAME_NOREPLACE) != 0) {
        if (errno != EINVAL && errno != ENOSYS)
            return false;
        // A file system without the flag: a second link fails the same way on an existing name.
        if (::link(tempPath_.c_str(), path.c_str()) != 0)
            return false;
        ::unlink(tempPath_.c_str());
    }
    // The data is on disk (fsync above): a failing close changes nothing of it.
    ::close(fd_);
    syncFolder(path);
    reset();
    return true;
}

bool FileHandle::truncate(int64_t size) { return fd_ >= 0 && ::ftruncate(fd_, static_cast<off_t>(size)) == 0; }

bool FileHandle::flushAndRelease()
{
    // Pages not yet written would not be dropped by the advice, so the flush comes first. Offset 0
    // with length 0 covers the whole file.
    if (fd_ < 0 || ::fdatasync(fd_) != 0)
        return false;
    // Only advice: what the cache keeps changes nothing of the file.
    (void)::posix_fadvise(fd_, 0, 0, POSIX_FADV_DONTNEED);
    return true;
}

int64_t FileHandle::read(void* buffer, size_t n)
{
    auto* p = static_cast<char*>(buffer);
    size_t done = 0;
    while (done < n) {
        ssize_t got = ::read(fd_, p + done, n - done);
        if (got < 0) {
            if (errno == EINTR)
                continue;
            return -1;
        }
        // Zero means the end of the file: asked for 10 bytes with 6 left, the loop gets 6, then 0,
        // and returns 6.
        if (got == 0)
            break;
        done += static_cast<size_t>(got);
    }
    return static_cast<int64_t>(done);
}

int64_t FileHandle::write(const void* buffer, size_t n)
{
    auto* p = static_cast<const char*>(buffer);
    size_t done = 0;
    while (done < n) {
        ssize_t put = ::write(fd_, p + done, n - done);
        if (put < 0) {
            if (errno == EINTR)
                continue;
            // Bytes written by earlier rounds stay in the file and the position has moved past
            // them, though the result is only -1.
            return -1;
        }
        // Treated as a full disk; trying again could loop for ever.
        if (put == 0) {
            errno = ENOSPC;
            return -1;
        }
        done += static_cast<size_t>(put);
    }
    return static_cast<int64_t>(done);
}

int64_t FileHandle::seek(int64_t offset, SeekOrigin origin)
{
    int whence = origin == SeekOrigin::begin ? SEEK_SET : origin == SeekOrigin::current ? SEEK_CUR : SEEK_END;
    off_t result = ::lseek(fd_, static_cast<off_t>(offset), whence);
    return result < 0 ? -1 : static_cast<int64_t>(result);
}

// Asks the descriptor, so the position does not move; in write mode it is the size of the
// unfinished file, not of the target.
int64_t FileHandle::size() const
{
    struct stat info;
    if (fstat(fd_, &info) != 0)
        return -1;
    return static_cast<int64_t>(info.st_size);
}

} // namespace Platform::Os
