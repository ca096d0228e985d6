// Files and folders by name: existence, folder creation, deleting, copying and
// replacing a file in one step. Paths are UTF-8 with '/' separators.
// Failures return false and leave errno set.
#pragma once

#include <cstddef>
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

} // namespace Platform::Os
