#include "platform/os/TemporaryFiles.h"

#include <cerrno>
#include <dirent.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

namespace Platform::Os {

namespace {

constexpr char longMark[] = ".tmp-";
constexpr char shortPrefix[] = ".vetrel2-tmp-";

// Reads "<pid>-<n>" to the end of text; 0 when it is anything else.
pid_t parseSuffix(const char* text)
{
    long pid = 0;
    const char* p = text;
    for (; *p >= '0' && *p <= '9'; ++p) {
        pid = pid * 10 + (*p - '0');
        if (pid > 0x7FFFFFFF)
            return 0;
    }
    if (p == text || *p != '-' || p[1] == '\0')
        return 0;
    for (++p; *p; ++p)
        if (*p < '0' || *p > '9')
            return 0;
    return static_cast<pid_t>(pid);
}

bool processIsGone(pid_t pid) { return ::kill(pid, 0) != 0 && errno == ESRCH; }

} // namespace

std::string temporaryFileName(const std::string& target, bool shortName, pid_t pid, unsigned number)
{
    const std::string suffix = std::to_string(pid) + "-" + std::to_string(number);
    if (!shortName)
        return target + longMark + suffix;
    const auto slash = target.find_last_of('/');
    const std::string folder = slash == std::string::npos ? "." : slash == 0 ? "" : target.substr(0, slash);
    return folder + "/" + shortPrefix + suffix;
}

pid_t temporaryFileWriter(const std::string& fileName)
{
    if (fileName.rfind(shortPrefix, 0) == 0)
        return parseSuffix(fileName.c_str() + sizeof(shortPrefix) - 1);
    // The last mark: a target name may hold ".tmp-" itself.
    const auto mark = fileName.rfind(longMark);
    if (mark == std::string::npos || mark == 0)
        return 0;
    return parseSuffix(fileName.c_str() + mark + sizeof(longMark) - 1);
}

int removeStaleTemporaryFiles(const std::string& folder)
{
    DIR* listing = ::opendir(folder.empty() ? "." : folder.c_str());
    if (!listing)
        return 0;
    const pid_t self = ::getpid();
    int removed = 0;
    while (const dirent* entry = ::readdir(listing)) {
        const std::string name = entry->d_name;
        const pid_t writer = temporaryFileWriter(name);
        if (writer <= 0 || writer == self || !processIsGone(writer))
            continue;
        const std::string path = folder + "/" + name;
        struct stat info;
        if (::lstat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode) && ::unlink(path.c_str()) == 0)
            ++removed;
    }
    ::closedir(listing);
    return removed;
}

} // namespace Platform::Os
