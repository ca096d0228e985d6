// A run that is killed (by the system, or by a signal no handler can catch) leaves no
// recover file. Each run therefore marks itself in the settings folder with a mark of its
// own, named after its process, and removes the mark when it ends. A start that finds the
// mark of a process that no longer runs offers that run's work back: the recover copy it
// kept of its changed project, or else the newest backup written during it. Marks of runs
// that are still going (a second window of the program) are left alone, and so is their work.
#pragma once

#include <functional>
#include <string>
#include <sys/types.h>

namespace App {

class SessionMarker {
public:
    // folder: where the marks lie; copyOf: the recover copy a run of that process keeps
    // in it; ownerOfCopy: the process a file name there is the copy of, or 0.
    SessionMarker(std::wstring folder, std::wstring backupFolder, std::wstring recoverFile,
        std::function<std::wstring(pid_t)> copyOf, std::function<pid_t(const std::string&)> ownerOfCopy);

    // True when an earlier run did not end; its work then becomes the recover file (a
    // second such run's goes to the backup folder, when a recover file is there already).
    // Then marks this run.
    bool begin();
    // This run ended: removes its mark.
    void end();

    std::string markFile() const;

private:
    // The work of a run that ended without removing its mark (none: only its copy is left).
    void takeOver(pid_t pid, const std::string& mark);
    // Moves a copy of work aside into the backup folder, as a backup of its time.
    void keepAsBackup(const std::string& file);

    std::string folder_;
    std::string backups_;
    std::string recover_;
    std::function<std::wstring(pid_t)> copyOf_;
    std::function<pid_t(const std::string&)> ownerOfCopy_;
};

} // namespace App
