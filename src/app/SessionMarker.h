// A run that is killed (by the system, or by a signal no handler can catch) leaves no
// recover file. Each run therefore marks itself in the settings folder and removes the
// mark when it ends; the next start that finds a mark offers the newest backup written
// during the unfinished run as the project to recover.
#pragma once

#include <string>

namespace App {

class SessionMarker {
public:
    SessionMarker(std::wstring markerFile, std::wstring backupFolder, std::wstring recoverFile);

    // True when an earlier run did not end; its newest backup then becomes the recover
    // file (unless one is there already). Then marks this run.
    bool begin();
    // This run ended: removes the mark.
    void end();

private:
    std::string marker_;
    std::string backups_;
    std::string recover_;
};

} // namespace App
