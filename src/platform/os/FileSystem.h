// Files and folders by name: existence, folder creation, deleting, copying and
// replacing a file in one step. Paths are UTF-8 with '/' separators.
// Failures return false and leave errno set.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace Platform::Os {

// True when something exists under path (a dangling link counts as missing).
bool pathExists(const std::string& path);
bool isDirectory(const std::string& path);

// Creates the folder and every missing parent. A folder that already exists is
// success; a file (or anything else) in the way fails with ENOTDIR.
bool createFolder(const std::string& path);

bool deleteFile(const std::string& path);

// Copies the bytes of source to target, which is replaced in one step (never left
// half-copied). With failIfExists an existing target fails with EEXIST.
bool copyFile(const std::string& source, const std::string& target, bool failIfExists);

// Writes size bytes into a new file beside path, flushes it to disk and renames it
// over path, so path holds either its old or its whole new content.
bool replaceFile(const std::string& path, const void* data, size_t size);

// What stands at a path itself: a link is reported as a link, never followed. missing
// also when the path cannot be examined; errno then tells which (ENOENT: nothing there).
enum class PathKind { missing, file, folder, link, other };
PathKind pathKind(const std::string& path);

// The path with every link and "." or ".." resolved; false (errno set) when it does not exist.
bool realPath(const std::string& path, std::string& resolved);

// Renames from to to in one step within one file system. A link standing at to is
// replaced itself, never followed; a folder at to is not replaced.
bool movePath(const std::string& from, const std::string& to);

// Removes an empty folder.
bool deleteFolder(const std::string& path);

// Creates a new folder that only this user may enter. pattern ends in "XXXXXX", which
// is replaced by the characters that made the name unique.
bool createPrivateFolder(std::string& pattern);

// Bytes this user may still write on the file system that holds path, or that holds
// the nearest folder above path when path does not exist yet.
bool availableSpace(const std::string& path, uint64_t& bytes);

} // namespace Platform::Os
