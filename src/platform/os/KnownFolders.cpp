/*
 * Finds the running program through /proc and the user's base folders through environment
 * variables, with the user database as the last source for the home folder. Both XDG lookups share
 * one helper that falls back to a folder below homeFolder(). A failed step hands an empty string
 * up to the caller.
 */
#include "platform/os/KnownFolders.h"

#include <cerrno>
#include <cstdlib>
#include <pwd.h>
#include <unistd.h>
#include <vector>

namespace Platform::Os {

namespace {

std::string withoutTrailingSlash(std::string path)
{
    // Stops at one character so that the root stays "/"; "/home/a//" becomes "/home/a".
    while (path.size() > 1 && path.back() == '/')
        path.pop_back();
    return path;
}

std::string xdgFolder(const char* variable, const char* fallbackBelowHome)
{
    const char* value = std::getenv(variable);
    // Relative values are invalid for these variables and are ignored.
    if (value && value[0] == '/')
        return withoutTrailingSlash(value);
    std::string home = homeFolder();
    if (home.empty())
        return {};
    // A home of "/" adds nothing, giving "/.config" rather than "//.config".
    return (home == "/" ? "" : home) + fallbackBelowHome;
}

} // namespace

std::string programFile()
{
    std::vector<char> buffer(4096);
    for (;;) {
        ssize_t n = readlink("/proc/self/exe", buffer.data(), buffer.size());
        if (n < 0)
            return {};
        // readlink cuts a long path silently, so a completely filled buffer may hold a truncated
        // one and is doubled for another try.
        if (static_cast<size_t>(n) < buffer.size())
            return std::string(buffer.data(), static_cast<size_t>(n));
        buffer.resize(buffer.size() * 2);
    }
}

std::string programFolder()
{
    std::string file = programFile();
    if (file.empty())
        return {};
    auto slash = file.find_last_of('/');
    if (slash == std::string::npos) {
        errno = ENOENT;
        return {};
    }
    return slash == 0 ? "/" : file.substr(0, slash);
}

std::string homeFolder()
{
    const char* home = std::getenv("HOME");
    if (home && home[0] == '/')
        return withoutTrailingSlash(home);
    passwd entry;
    passwd* found = nullptr;
    std::vector<char> buffer(16384);
    int code = getpwuid_r(getuid(), &entry, buffer.data(), buffer.size(), &found);
    // getpwuid_r returns its error code, and returns 0 with a null result for an unknown user.
    if (code != 0 || !found || !found->pw_dir || found->pw_dir[0] != '/') {
        errno = code != 0 ? code : ENOENT;
        return {};
    }
    return withoutTrailingSlash(found->pw_dir);
}

std::string configHome() { return xdgFolder("XDG_CONFIG_HOME", "/.config"); }

std::string dataHome() { return xdgFolder("XDG_DATA_HOME", "/.local/share"); }

} // namespace Platform::Os
