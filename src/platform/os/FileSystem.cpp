/*
 * Answers questions about paths and creates, copies, moves and deletes what they name, reporting
 * failure as false or a kind with errno set. Whatever writes file contents goes through a
 * write-mode FileHandle, so a copy or replacement that fails midway leaves the old target in
 * place. The simple tests follow links, while pathKind looks at the link itself.
 */
#include "platform/os/FileSystem.h"

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>
#include <vector>

#include "platform/os/FileHandle.h"

namespace Platform::Os {

// A link whose target is gone counts as not existing, and so does a path that cannot be examined.
bool pathExists(const std::string& path)
{
    struct stat info;
    return !path.empty() && stat(path.c_str(), &info) == 0;
}

bool isDirectory(const std::string& path)
{
    struct stat info;
    return !path.empty() && stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

bool createFolder(const std::string& path)
{
    if (path.empty()) {
        errno = ENOENT;
        return false;
    }
    // Walk down the path, creating each missing level; "a//b" and a trailing '/' are fine.
    size_t position = 0;
    // The search starts one past the last slash, so a leading '/' is never a level of its own.
    // "/a/b" gives "/a", then "/a/b"; "a//b" gives "a", skips "a/", then gives "a//b".
    while (position != std::string::npos) {
        position = path.find('/', position + 1);
        std::string level = path.substr(0, position);
        if (level.empty() || level.back() == '/')
            continue;
        if (mkdir(level.c_str(), 0777) == 0)
            continue;
        // Saved because isDirectory may change errno. An existing folder, or a link to one, is
        // accepted, even if another process made it just now.
        int code = errno;
        if (code == EEXIST && isDirectory(level))
            continue;
        // Something other than a folder stands where a folder must go.
        errno = code == EEXIST ? ENOTDIR : code;
        return false;
    }
    return true;
}

bool deleteFile(const std::string& path) { return unlink(path.c_str()) == 0; }

bool copyFile(const std::string& source, const std::string& target, bool failIfExists)
{
    if (failIfExists && pathExists(target)) {
        errno = EEXIST;
        return false;
    }
    FileHandle in;
    // The source is opened first, so a missing one fails before anything is created beside the
    // target.
    if (!in.open(source, OpenMode::read))
        return false;
    FileHandle out;
    if (!out.open(target, OpenMode::write))
        return false;
    std::vector<char> buffer(1 << 16);
    for (;;) {
        int64_t got = in.read(buffer.data(), buffer.size());
        if (got < 0)
            return false; // out discards its unfinished copy when it goes
        if (got == 0)
            break;
        if (out.write(buffer.data(), static_cast<size_t>(got)) < 0)
            return false;
    }
    return out.commit();
}

bool replaceFile(const std::string& path, const void* data, size_t size)
{
    FileHandle out;
    if (!out.open(path, OpenMode::write))
        return false;
    if (out.write(data, size) < 0)
        return false;
    return out.commit();
}

// Any failure to examine the path gives missing, not only absence; errno tells which.
PathKind pathKind(const std::string& path)
{
    struct stat info;
    if (path.empty()) {
        errno = ENOENT;
        return PathKind::missing;
    }
    if (lstat(path.c_str(), &info) != 0)
        return PathKind::missing;
    if (S_ISLNK(info.st_mode))
        return PathKind::link;
    if (S_ISDIR(info.st_mode))
        return PathKind::folder;
    return S_ISREG(info.st_mode) ? PathKind::file : PathKind::other;
}

bool realPath(const std::string& path, std::string& resolved)
{
    char buffer[PATH_MAX];
    if (path.empty()) {
        errno = ENOENT;
        return false;
    }
    if (!::realpath(path.c_str(), buffer))
        return false;
    resolved = buffer;
    return true;
}

// Without this test rename could replace an empty folder by another folder. A link at the new name
// is itself replaced, and a move to another file system fails, since nothing is copied.
bool movePath(const std::string& from, const std::string& to)
{
    if (pathKind(to) == PathKind::folder) {
        errno = EISDIR;
        return false;
    }
    return std::rename(from.c_str(), to.c_str()) == 0;
}

bool deleteFolder(const std::string& path) { return rmdir(path.c_str()) == 0; }

// mkdtemp writes the chosen name into pattern, which must end in "XXXXXX"; only the owner can
// enter the new folder.
bool createPrivateFolder(std::string& pattern) { return mkdtemp(pattern.data()) != nullptr; }

bool availableSpace(const std::string& path, uint64_t& bytes)
{
    std::string folder = path;
    struct statvfs info;
    while (statvfs(folder.c_str(), &info) != 0) {
        // Walk up to the folder that will hold what is created below it.
        size_t slash = folder.find_last_of('/');
        // Only a missing path leads upwards: for "/data/new/x" with just "/data" present,
        // "/data/new" is tried, then "/data". A relative name with no slash left fails.
        if (errno != ENOENT || slash == std::string::npos)
            return false;
        folder = slash == 0 ? "/" : folder.substr(0, slash);
    }
    // f_bavail counts the blocks open to ordinary users, without the reserve, in units of
    // f_frsize; both are widened first so the product cannot overflow 32 bits.
    bytes = uint64_t(info.f_bavail) * uint64_t(info.f_frsize);
    return true;
}

} // namespace Platform::Os
