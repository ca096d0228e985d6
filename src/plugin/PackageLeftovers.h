// Plugin::PackageLeftovers: the folders a package installation works in (the private
// copy of the package in the temporary folder, the staging folders inside the plug-in and
// script folders) carry a marker naming the process that made them. A run that is killed
// during an installation leaves them behind; the next start removes those whose process
// is gone. A folder without the marker is never touched, whatever its name.
#pragma once

#include <string>
#include <vector>

namespace Plugin {

class PackageLeftovers {
public:
    // The marker's file name inside a folder this program made.
    static constexpr const char* markerName = "vetrel2-package-owner";

    // Marks folder as this process's own; false when the marker cannot be written.
    static bool mark(const std::string& folder);

    // Removes what dead runs left: "vt2pak_*" folders in temporaryFolder and ".vt2pak-*"
    // folders in each staging root. A file the installation had moved aside (the user's
    // earlier version) goes back to its place when nothing took it; one whose place is
    // unknown keeps its folder, which is logged. Returns the number of folders removed.
    static int removeStale(const std::string& temporaryFolder, const std::vector<std::string>& stagingRoots);

    // The folder the package copies are made in: $TMPDIR, or /tmp.
    static std::string temporaryFolder();
};

} // namespace Plugin
