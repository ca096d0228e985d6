#include "platform/os/TemporaryFiles.h"

#include <cerrno>
#include <dirent.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

namespace Platform::Os {

namespace {

// The program's own mark, in both forms: no file a user names plausibly carries it, so
// the clean-up never takes a user's file for one of ours.
constexpr char mark[] = ".vetrel2-tmp-";

// Reads "<pid>-<n>" to the end of text, both decimal without leading zeros as they are
// written; 0 when it is anything else.
pid_t parseSuffix(const char* text)
{
    const auto number = [](const char*& p, long& value) {
        if (*p < '0' || *p > '9' || (*p == '0' && p[1] >= '0' && p[1] <= '9'))
            return false;
        for (value = 0; *p >= '0' && *p <= '9'; ++p) {
            value = value * 10 + (*p - '0');
            if (value > 0x7FFFFFFF)
                return false;
        }
        return true;
    };
    const char* p = text;
    long pid = 0;
    long count = 0;
    if (!number(p, pid) || pid == 0 || *p != '-' || !number(++p, count) || *p != '\0')
        return 0;
    return static_cast<pid_t>(pid);
}

bool processIsGone(pid_t pid) { return ::kill(pid, 0) != 0 && errno == ESRCH; }

} // namespace

std::string temporaryFileName(const std::string& target, bool shortName, pid_t pid, unsigned number)
{
    const std::string suffix = std::to_string(pid) + "-" + std::to_string(number);
    if (!shortName)
        return target + mark + suffix;
    const auto slash = target.find_last_of('/');
    const std::string folder = slash == std::string::npos ? "." : slash == 0 ? "" : target.substr(0, slash);
    return folder + "/" + mark + suffix;
}

pid_t temporaryFileWriter(const std::string& fileName)
{
    // The last mark: a target name may hold the mark itself.
    const auto at = fileName.rfind(mark);
    if (at == std::string::npos)
        return 0;
    return parseSuffix(fileName.c_str() + at + sizeof(mark) - 1);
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
