// The files the whole-file writer writes before they replace their target: their names,
// and the clean-up of those that a killed process left behind.
#pragma once

#include <string>
#include <sys/types.h>

namespace Platform::Os {

// "<target>.vetrel2-tmp-<pid>-<n>" beside the target, or "<folder>/.vetrel2-tmp-<pid>-<n>"
// when the target's name leaves no room for a suffix. Only names of this form, with the
// program's own mark, are ever removed as left-overs: a user's "notes.tmp-2024-01" is not.
std::string temporaryFileName(const std::string& target, bool shortName, pid_t pid, unsigned number);

// The process that wrote a file of that name, or 0 when the name is not one of ours.
pid_t temporaryFileWriter(const std::string& fileName);

// Removes the temporary files in folder whose writing process no longer exists (a save
// that was killed). Files of this process and of live processes are left alone; a folder
// that cannot be read removes nothing. Returns the number removed.
int removeStaleTemporaryFiles(const std::string& folder);

} // namespace Platform::Os
