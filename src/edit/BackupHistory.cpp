// The backup list and the automatic backup.
#include "edit/BackupHistory.h"

#include <algorithm>
#include <array>
#include <exception>
#include <regex>

#include "foundation/Exception.h"
#include "foundation/File.h"
#include "foundation/FileName.h"
#include "foundation/Log.h"
#include "foundation/SyncTimer.h"

namespace Edit {

namespace {

const std::wregex& backupPattern()
{
    static const std::wregex pattern(
        L"^(AutoBackup|ExceptionBackup)_([0-9]+)-([0-9]+)-([0-9]+)_([0-9]+)-([0-9]+)-([0-9]+)-([0-9]+)\\.vtp2$");
    return pattern;
}

std::wstring fileNameOf(const std::wstring& path)
{
    const auto slash = path.find_last_of(L'/');
    return slash == std::wstring::npos ? path : path.substr(slash + 1);
}

// The moment in a backup name as numbers (year … millisecond), compared field by field,
// so that the order does not depend on the prefix or on how the folder lists its files.
using Moment = std::array<unsigned long long, 7>;

Moment momentOf(const std::wsmatch& match)
{
    Moment moment {};
    for (size_t i = 0; i < moment.size(); ++i) {
        const std::wstring digits = match[i + 2].str();
        // Longer numbers than any time field are held at the largest value.
        moment[i] = digits.size() > 18 ? ~0ULL : std::stoull(digits);
    }
    return moment;
}

} // namespace

BackupHistory::BackupHistory(std::wstring folder)
    : folder_(std::move(folder))
{
}

BackupHistory::~BackupHistory() = default;

bool BackupHistory::isBackupName(const std::wstring& name) { return std::regex_match(name, backupPattern()); }

void BackupHistory::load()
{
    entries.clear();
    try {
        struct Found {
            Moment moment;
            std::wstring path;
        };
        std::vector<Found> found;
        for (const auto& file : System::File::findFiles(folder_ + L"/*.vtp2", folder_)) {
            const std::wstring name = fileNameOf(file.path);
            std::wsmatch match;
            if (std::regex_match(name, match, backupPattern()))
                found.push_back({ momentOf(match), file.path });
        }
        std::stable_sort(found.begin(), found.end(), [](const Found& a, const Found& b) {
            return a.moment != b.moment ? a.moment > b.moment : a.path > b.path;
        });
        for (auto& f : found)
            entries.push_back(std::move(f.path));
    } catch (const std::exception& e) {
        System::Log::warn("Edit::BackupHistory::load", "backup folder not read : %s", e.what());
    }
}

void BackupHistory::onRemove(const std::wstring& path)
{
    // Only files that carry our backup name are ever deleted.
    if (isBackupName(fileNameOf(path)))
        System::File::deleteFile(path);
}

std::wstring BackupHistory::makeBackupName(const wchar_t* prefix) const
{
    return System::FileName::makeTimestampName(folder_ + L"/", prefix, L"vtp2");
}

void BackupHistory::startAutoBackupTimer(bool enabled, int intervalMinutes, int fileMax)
{
    if (!enabled || intervalMinutes <= 0 || fileMax <= 0) {
        stopAutoBackupTimer();
        return;
    }
    if (!timer_)
        timer_ = std::make_unique<Sync::Timer>([this] { autoBackupProject(); });
    // 1000 minutes is the longest interval the settings offer; more would overflow.
    const unsigned minutes = static_cast<unsigned>(std::min(intervalMinutes, 1000));
    timer_->setInterval(minutes * 60000u);
}

void BackupHistory::stopAutoBackupTimer()
{
    if (timer_ && timer_->isActive())
        timer_->clear();
}

void BackupHistory::autoBackupProject()
{
    if (exceptionFlag && exceptionFlag())
        return;
    const uint64_t counter = editCounter ? editCounter() : 0;
    if (counter == lastBackupCounter)
        return;
    const std::wstring name = makeBackupName(L"AutoBackup");
    System::Log::info("Edit::BackupHistory::autoBackupProject", L"auto backup : %ls", name.c_str());
    if (!writer || !writer(name))
        return; // tried again at the next tick; no older backup is given up for it
    lastBackupCounter = counter;
    addFile(name);
}

} // namespace Edit
