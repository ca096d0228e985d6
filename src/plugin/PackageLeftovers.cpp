// Package working folders: the owner marker and the clean-up of a dead run's folders.
#include "plugin/PackageLeftovers.h"

#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <sstream>

#include "foundation/Log.h"
#include "platform/os/DirectoryListing.h"
#include "platform/os/FileSystem.h"

namespace Plugin {
namespace {

constexpr const char* place = "Plugin::PackageLeftovers::removeStale";
constexpr const char* markerHead = "vetrel2 package working folder";

// When the process started (clock ticks since boot): with the id it names one run, even
// after the id is given to another process.
std::string startTimeOf(long pid)
{
    std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
    std::string line;
    if (!std::getline(in, line))
        return {};
    const size_t close = line.rfind(')');
    if (close == std::string::npos)
        return {};
    std::istringstream fields(line.substr(close + 1));
    std::string field;
    // State is field 3, the start time field 22.
    for (int index = 3; index <= 22; ++index)
        if (!(fields >> field))
            return {};
    return field;
}

// True when folder holds our marker and the run it names has ended.
bool ownedByDeadRun(const std::string& folder)
{
    const std::string marker = folder + "/" + PackageLeftovers::markerName;
    if (Platform::Os::pathKind(marker) != Platform::Os::PathKind::file)
        return false;
    std::ifstream in(marker);
    std::string head;
    long pid = 0;
    std::string started;
    if (!std::getline(in, head) || head != markerHead || !(in >> pid >> started) || pid <= 0)
        return false;
    return startTimeOf(pid) != started;
}

bool matches(const std::string& name, const std::string& prefix)
{
    return name.size() == prefix.size() + 6 && name.compare(0, prefix.size(), prefix) == 0;
}

// A file the installation had moved aside ("old-N", its first place in "old-N.from"): put
// back when nothing took its place, else the installed file stands and it goes. True when
// it is gone from the folder.
bool settleReplaced(const std::string& folder, const std::string& name)
{
    std::ifstream in(folder + "/" + name + ".from", std::ios::binary);
    std::string target((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const std::string path = folder + "/" + name;
    if (target.empty())
        return false;
    if (Platform::Os::pathKind(target) == Platform::Os::PathKind::missing)
        return Platform::Os::movePath(path, target);
    return Platform::Os::deleteFile(path);
}

// Deletes the files of a dead run's folder, then the folder. Files it had moved aside
// are settled first; one that cannot be stays, and so does the folder.
bool removeFolder(const std::string& folder)
{
    std::vector<Platform::Os::DirectoryEntry> files;
    Platform::Os::listDirectory(folder, "*", files);
    bool kept = false;
    for (const auto& file : files)
        if (file.name.rfind("old-", 0) == 0 && !file.name.ends_with(".from") && !settleReplaced(folder, file.name))
            kept = true;
    if (kept) {
        System::Log::error(place, "an interrupted installation left replaced files in %s", folder.c_str());
        return false;
    }
    for (const auto& file : files) {
        const std::string path = folder + "/" + file.name;
        if (Platform::Os::pathKind(path) == Platform::Os::PathKind::file && file.name != PackageLeftovers::markerName)
            Platform::Os::deleteFile(path);
    }
    Platform::Os::deleteFile(folder + "/" + PackageLeftovers::markerName);
    if (!Platform::Os::deleteFolder(folder))
        return false;
    System::Log::info(place, "removed %s, left by an interrupted installation", folder.c_str());
    return true;
}

int removeIn(const std::string& parent, const std::string& prefix)
{
    std::vector<Platform::Os::DirectoryEntry> entries;
    if (!Platform::Os::listDirectory(parent, "*", entries))
        return 0;
    int removed = 0;
    for (const auto& entry : entries) {
        const std::string folder = parent + "/" + entry.name;
        if (!matches(entry.name, prefix) || Platform::Os::pathKind(folder) != Platform::Os::PathKind::folder)
            continue;
        if (ownedByDeadRun(folder) && removeFolder(folder))
            ++removed;
    }
    return removed;
}

} // namespace

bool PackageLeftovers::mark(const std::string& folder)
{
    const long pid = long(::getpid());
    std::ofstream out(folder + "/" + markerName, std::ios::trunc);
    out << markerHead << "\n" << pid << " " << startTimeOf(pid) << "\n";
    return bool(out.flush());
}

int PackageLeftovers::removeStale(const std::string& temporaryFolder, const std::vector<std::string>& stagingRoots)
{
    int removed = removeIn(temporaryFolder, "vt2pak_");
    for (const std::string& root : stagingRoots)
        removed += removeIn(root, ".vt2pak-");
    return removed;
}

std::string PackageLeftovers::temporaryFolder()
{
    const char* base = std::getenv("TMPDIR");
    return base && *base ? base : "/tmp";
}

} // namespace Plugin
