// The backup files of the backup folder, newest first, and the automatic backup that adds
// to them while the project changes.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "edit/FileHistory.h"

namespace Sync {
class Timer;
}

namespace Edit {

class BackupHistory : public FileHistory {
public:
    // Writes the project to a path as a backup; false when the write failed.
    using Writer = std::function<bool(const std::wstring& path)>;

    // The folder is "%Backup%" unless another is named.
    explicit BackupHistory(std::wstring folder = L"%Backup%");
    ~BackupHistory() override;

    // The backup files of the folder, ordered by the time in their names, newest first.
    void load() override;
    // Deletes a pruned backup file (a file already gone is no error).
    void onRemove(const std::wstring& path) override;

    // Whether a file name is one of ours: "AutoBackup_" or "ExceptionBackup_", the time,
    // ".vtp2".
    static bool isBackupName(const std::wstring& name);

    // Starts (or restarts) the timer when enabled with a positive interval and maximum;
    // otherwise stops it.
    void startAutoBackupTimer(bool enabled, int intervalMinutes, int fileMax);
    void stopAutoBackupTimer();

    // One tick: when the project changed since the last backup and no fatal error
    // happened, writes a new backup and only then prunes the oldest beyond the maximum.
    void autoBackupProject();

    // A backup path in the folder named with the prefix and the local time.
    std::wstring makeBackupName(const wchar_t* prefix) const;

    Writer writer; // the edit service's backup save
    std::function<bool()> exceptionFlag; // true once the crash handler ran
    std::function<uint64_t()> editCounter; // the update sections opened so far
    uint64_t lastBackupCounter = 0;

private:
    std::wstring folder_;
    std::unique_ptr<Sync::Timer> timer_;
    friend struct BackupHistoryProbe; // tests read whether the automatic backup's timer runs
};

} // namespace Edit
