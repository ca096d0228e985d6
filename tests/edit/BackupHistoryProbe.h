// What the tests read of the backup history: whether the automatic backup's timer runs.
#pragma once

#include "edit/BackupHistory.h"
#include "foundation/SyncTimer.h"

namespace Edit {

struct BackupHistoryProbe {
    static bool isTimerActive(const BackupHistory& history) { return history.timer_ && history.timer_->isActive(); }
};

} // namespace Edit
