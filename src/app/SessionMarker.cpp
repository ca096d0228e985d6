#include "app/SessionMarker.h"

#include <cerrno>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <set>
#include <signal.h>
#include <sstream>
#include <system_error>
#include <unistd.h>
#include <vector>

#include "foundation/FileName.h"
#include "foundation/Log.h"
#include "foundation/StringHelper.h"

namespace App {
namespace fs = std::filesystem;

namespace {

constexpr char markPrefix[] = "running-";
constexpr char markSuffix[] = ".mark";
// The one mark of every run of older versions of the program.
constexpr char sharedMark[] = "running.mark";

// The number between prefix and suffix of a name, decimal; 0 when it is anything else.
pid_t numberIn(const std::string& name, const std::string& prefix, const std::string& suffix)
{
    if (name.size() <= prefix.size() + suffix.size() || name.compare(0, prefix.size(), prefix) != 0
        || name.compare(name.size() - suffix.size(), suffix.size(), suffix) != 0)
        return 0;
    long long value = 0;
    for (size_t i = prefix.size(); i < name.size() - suffix.size(); ++i) {
        if (name[i] < '0' || name[i] > '9' || value > 0x7FFFFFFF)
            return 0;
        value = value * 10 + (name[i] - '0');
    }
    return value > 0x7FFFFFFF ? 0 : static_cast<pid_t>(value);
}

// The moment a process began (the kernel's clock ticks since boot), which tells a live run
// from a later process that got the same number; empty when unknown.
std::string startOf(pid_t pid)
{
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string line;
    if (!std::getline(stat, line))
        return {};
    const auto close = line.rfind(')');
    if (close == std::string::npos)
        return {};
    std::istringstream fields(line.substr(close + 2));
    std::string field;
    // The fields after the name start with the third; the start time is the 22nd.
    for (int n = 3; n <= 22 && fields >> field; ++n)
        if (n == 22)
            return field;
    return {};
}

bool stillRuns(pid_t pid, const std::string& markedStart)
{
    if (::kill(pid, 0) != 0 && errno == ESRCH)
        return false;
    const std::string start = startOf(pid);
    return start.empty() || markedStart.empty() || start == markedStart;
}

std::string markedStartIn(const std::string& mark)
{
    std::ifstream in(mark);
    std::string pid;
    std::string start;
    in >> pid >> start;
    return start;
}

} // namespace

SessionMarker::SessionMarker(std::wstring folder, std::wstring backupFolder, std::wstring recoverFile,
    std::function<std::wstring(pid_t)> copyOf, std::function<pid_t(const std::string&)> ownerOfCopy)
    : folder_(System::toNarrow(folder))
    , backups_(System::toNarrow(backupFolder))
    , recover_(System::toNarrow(recoverFile))
    , copyOf_(std::move(copyOf))
    , ownerOfCopy_(std::move(ownerOfCopy))
{
}

std::string SessionMarker::markFile() const
{
    return folder_ + "/" + markPrefix + std::to_string(::getpid()) + markSuffix;
}

bool SessionMarker::begin()
{
    std::error_code error;
    // Listed first: taking a run over renames and removes files of the folder.
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder_, error))
        names.push_back(entry.path().filename().string());
    bool unfinished = false;
    std::set<pid_t> running;
    for (const auto& name : names) {
        const std::string mark = folder_ + "/" + name;
        if (name == sharedMark) {
            takeOver(0, mark);
            unfinished = true;
            continue;
        }
        const pid_t pid = numberIn(name, markPrefix, markSuffix);
        if (pid <= 0)
            continue;
        // A mark with this process's own number was left by an earlier process.
        if (pid != ::getpid() && stillRuns(pid, markedStartIn(mark))) {
            running.insert(pid);
            continue;
        }
        takeOver(pid, mark);
        unfinished = true;
    }
    // Copies whose run removed its mark without removing them: a run that ended through
    // the crash path keeps its copy for this start.
    for (const auto& name : names) {
        const pid_t pid = ownerOfCopy_ ? ownerOfCopy_(name) : 0;
        if (pid > 0 && pid != ::getpid() && !running.contains(pid) && fs::exists(folder_ + "/" + name, error)) {
            takeOver(pid, {});
            unfinished = true;
        }
    }
    fs::create_directories(folder_, error);
    std::ofstream(markFile(), std::ios::trunc) << ::getpid() << ' ' << startOf(::getpid()) << '\n';
    return unfinished;
}

void SessionMarker::takeOver(pid_t pid, const std::string& mark)
{
    std::error_code error;
    const std::string copy = pid > 0 && copyOf_ ? System::toNarrow(copyOf_(pid)) : std::string();
    if (!copy.empty() && fs::exists(copy, error)) {
        // The copy the run kept of its changed project: its newest work.
        if (!fs::exists(recover_, error)) {
            fs::rename(copy, recover_, error);
            if (!error)
                System::Log::warn("App::SessionMarker::begin",
                    "the last run did not end; its recover copy %s is offered for recovery", copy.c_str());
        } else {
            keepAsBackup(copy);
        }
    } else if (!mark.empty() && !fs::exists(recover_, error)) {
        // The mark was written when that run started: backups older than it belong to
        // earlier runs that ended well.
        const auto started = fs::last_write_time(mark, error);
        fs::path newest;
        fs::file_time_type newestTime = started;
        for (const auto& entry : fs::directory_iterator(backups_, error)) {
            if (!entry.is_regular_file(error) || entry.path().extension() != ".vtp2")
                continue;
            const auto written = entry.last_write_time(error);
            if (!error && written >= newestTime) {
                newest = entry.path();
                newestTime = written;
            }
        }
        if (!newest.empty()) {
            // Copied under a temporary name first: a half-copied recover file is never offered.
            const std::string partial = recover_ + ".partial";
            if (fs::copy_file(newest, partial, fs::copy_options::overwrite_existing, error)) {
                fs::rename(partial, recover_, error);
                System::Log::warn("App::SessionMarker::begin", "the last run did not end; %s is offered for recovery",
                    newest.string().c_str());
            }
            if (error)
                System::Log::error("App::SessionMarker::begin", "the backup %s could not be offered: %s",
                    newest.string().c_str(), error.message().c_str());
        }
    }
    if (!mark.empty())
        fs::remove(mark, error);
}

void SessionMarker::keepAsBackup(const std::string& file)
{
    std::error_code error;
    const auto written = fs::last_write_time(file, error);
    const auto time = error
        ? std::chrono::system_clock::now()
        : std::chrono::time_point_cast<std::chrono::system_clock::duration>(std::chrono::file_clock::to_sys(written));
    const std::string kept = System::toNarrow(
        System::FileName::makeTimestampName(System::toWide(backups_) + L"/", L"AutoBackup", L"vtp2", time));
    fs::create_directories(backups_, error);
    if (!fs::exists(kept, error))
        fs::rename(file, kept, error);
    if (fs::exists(file, error))
        System::Log::error(
            "App::SessionMarker::begin", "the recover copy %s could not be kept as %s", file.c_str(), kept.c_str());
    else
        System::Log::warn("App::SessionMarker::begin",
            "the recover copy %s of another run that did not end is kept as %s", file.c_str(), kept.c_str());
}

void SessionMarker::end()
{
    std::error_code error;
    fs::remove(markFile(), error);
}

} // namespace App
