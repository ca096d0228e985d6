#include "app/SessionMarker.h"

#include <chrono>
#include <filesystem>
#include <fstream>
#include <system_error>

#include "foundation/Log.h"
#include "foundation/StringHelper.h"

namespace App {
namespace fs = std::filesystem;

SessionMarker::SessionMarker(std::wstring markerFile, std::wstring backupFolder, std::wstring recoverFile)
    : marker_(System::toNarrow(markerFile))
    , backups_(System::toNarrow(backupFolder))
    , recover_(System::toNarrow(recoverFile))
{
}

bool SessionMarker::begin()
{
    std::error_code error;
    const bool unfinished = fs::exists(marker_, error);
    if (unfinished && !fs::exists(recover_, error)) {
        // The mark was written when that run started: backups older than it belong to
        // earlier runs that ended well.
        const auto started = fs::last_write_time(marker_, error);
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
    fs::create_directories(fs::path(marker_).parent_path(), error);
    std::ofstream(marker_, std::ios::trunc) << "running\n";
    return unfinished;
}

void SessionMarker::end()
{
    std::error_code error;
    fs::remove(marker_, error);
}

} // namespace App
