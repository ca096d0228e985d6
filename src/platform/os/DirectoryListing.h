// Listing the entries of one folder that match a wildcard pattern, in an order
// that never depends on the file system: names sorted case-insensitively.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace Platform::Os {

struct DirectoryEntry {
    std::string name; // the entry's own name (UTF-8 as stored), no folder
    bool isDirectory = false;
    uint64_t size = 0;
    int64_t writeTime = 0; // last write, nanoseconds since 1970-01-01 UTC
};

// Entries of folder whose names match pattern ('*' any run, '?' one character, letters
// compared case-insensitively; a trailing ".*" also matches names without a '.', so "*.*"
// matches everything). Links are followed; "." and ".." and entries that cannot be
// examined (dangling links) are left out. Sorted by compareNames.
// Returns false (errno set) when the folder cannot be read.
bool listDirectory(const std::string& folder, std::string_view pattern, std::vector<DirectoryEntry>& entries);

bool matchesWildcard(std::string_view pattern, std::string_view name);

// Case-insensitive order of names (Unicode simple case folding), names that differ only
// in case ordered by their bytes so that the order is total.
int compareNames(std::string_view a, std::string_view b);

} // namespace Platform::Os
