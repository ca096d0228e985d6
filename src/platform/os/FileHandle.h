// An open file of the operating system: the program's open modes, exact reads
// and writes, seeking and size. Failures return false / -1 and leave errno set.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace Platform::Os {

enum class OpenMode {
    read = 0, // existing file, read only
    write = 1, // whole-file writer: written beside the target, put in place by commit()
    writeShareRead = 2, // create or truncate; others may read while it is open (log files)
    writeOpenAlways = 3, // open or create without truncating
    temporary = 4, // create or truncate for reading and writing; removed when closed
};

enum class SeekOrigin { begin, current, end };

class FileHandle {
public:
    FileHandle() = default;
    ~FileHandle();
    FileHandle(FileHandle&& other) noexcept;
    FileHandle& operator=(FileHandle&& other) noexcept;
    FileHandle(const FileHandle&) = delete;
    FileHandle& operator=(const FileHandle&) = delete;

    // Closes (discarding an uncommitted write) whatever is open, then opens path (UTF-8).
    // Linux has no mandatory share modes, so the modes differ in access, creation and
    // what happens at close; other processes may always open the file.
    bool open(const std::string& path, OpenMode mode);

    // Closes the file. A write-mode file is committed first unless discard is true;
    // returns false (errno set) when committing failed, and the target then stays untouched.
    bool close(bool discard = false);

    // Write mode only: flushes the data to disk and renames it over the target in one step,
    // so the target is either the old or the whole new file. Closes the handle.
    bool commit();

    // Write mode only: flushes the data to disk and renames it to path, which must not
    // exist (EEXIST otherwise), then closes the handle. On failure the file stays open and
    // uncommitted, so another name can be tried.
    bool commitAs(const std::string& path);

    // Cuts the file to size bytes (or extends it with zeros); the position stays.
    bool truncate(int64_t size);
    // Puts the data written so far on the disk (not the name: that is commit's) and lets
    // the page cache drop it. May run on another thread while this one writes, so a long
    // write's flush goes on meanwhile and commit has little left to wait for; the pages
    // dropped are taken again for the next bytes, which the system does far faster than
    // finding new ones.
    bool flushAndRelease();

    bool isOpen() const { return fd_ >= 0; }
    OpenMode mode() const { return mode_; }
    // The name the file was opened under (the target name for write mode).
    const std::string& path() const { return path_; }

    // Reads up to n bytes, continuing after interrupted and partial reads until n bytes or
    // the end of the file. Returns the count read (less than n only at the end), or -1.
    int64_t read(void* buffer, size_t n);
    // Writes all n bytes. Returns n, or -1 (errno set; ENOSPC when the disk took fewer bytes).
    int64_t write(const void* buffer, size_t n);
    // Moves the position; returns the new position from the beginning, or -1.
    int64_t seek(int64_t offset, SeekOrigin origin);
    // Size of the open file in bytes, or -1.
    int64_t size() const;

private:
    void reset();

    int fd_ = -1;
    OpenMode mode_ = OpenMode::read;
    std::string path_;
    std::string tempPath_; // the file being written in write mode, renamed over path_ by commit()
};

} // namespace Platform::Os
