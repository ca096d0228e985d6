// System::File: one open file with the program's open modes, exact block reads
// and writes, and the folder and search operations every file access goes through.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "foundation/FilePath.h"
#include "platform/os/FileHandle.h"

namespace System {

class File {
public:
    // Open modes (the index passed to open).
    static constexpr int modeRead = 0; // existing file, read only
    static constexpr int modeWrite = 1; // a whole file: replaces the target when closed
    static constexpr int modeWriteShareRead = 2; // create or truncate, readable by others meanwhile
    static constexpr int modeWriteOpenAlways = 3; // open or create, keeping the content
    static constexpr int modeTemporary = 4; // read and write; the file is removed when closed

    enum SeekOrigin { seekBegin = 0, seekCurrent = 1, seekEnd = 2 };

    // A found-file record of the searches.
    struct FoundFile {
        std::wstring path; // folder + '/' + name when the search had a folder, else the name
        uint32_t size = 0; // low 32 bits of the size
        int64_t writeTime = 0; // last write, nanoseconds since 1970-01-01 UTC
    };

    // Deletes the named file when it goes (if the name is not empty); a file that is
    // already gone is no error.
    class deleteOnDestroy {
    public:
        deleteOnDestroy() = default;
        explicit deleteOnDestroy(std::wstring path);
        ~deleteOnDestroy();
        deleteOnDestroy(const deleteOnDestroy&) = delete;
        deleteOnDestroy& operator=(const deleteOnDestroy&) = delete;
        const std::wstring& path() const { return path_; }

    private:
        std::wstring path_;
    };

    File() = default;
    // Closes the file. A whole-file write (mode 1) is put in place only when the file is
    // destroyed normally; while an exception unwinds past it, the target is left untouched.
    ~File();
    File(File&&) noexcept = default;
    File& operator=(File&&) noexcept;
    File(const File&) = delete;
    File& operator=(const File&) = delete;

    // Closes a file already held, then opens path (already expanded) in mode.
    // Failure: "failed to open file." with the path as note.
    void open(const FilePath& path, int mode);
    // Closes the file; a mode-1 file then replaces its target (all or nothing), and a
    // failure to do so throws. A mode-4 file is removed.
    void close();
    // Closes a whole-file write (mode 1) that ended early, without replacing any file: it
    // takes the target's name when nothing is there, else the first free name of
    // "name.partial.ext", "name.partial-2.ext" … beside it. Returns the name taken.
    FilePath keepPartial();
    bool isOpen() const { return handle_.isOpen(); }

    // Exactly n bytes; fewer before the end of the file is a short-read error.
    void readBlock(void* buffer, size_t n);
    // Up to n bytes; returns how many were read (0 at the end of the file).
    size_t read(void* buffer, size_t n);
    // Exactly n bytes.
    void write(const void* buffer, size_t n);
    // Moves the position; returns the new position from the beginning.
    int64_t seek(int64_t offset, int origin = seekBegin);
    int64_t size() const;
    // Cuts the file to size bytes; the position stays where it was.
    void truncate(int64_t size);
    // Puts the data written so far on the disk and lets the page cache drop it, for a long
    // write that is not read back. May run on another thread while the file is written,
    // moved in or cut (not opened or closed): a long write flushes as it goes, and close
    // has little left to wait for. Its failure must reach the writer: the system reports
    // a failed write to one flush only, not again to close's.
    void flushAndRelease();

    // Creates the folder and every missing parent; an existing folder is fine.
    static void createDirectory(const std::wstring& path);
    // The per-user data base folder ($XDG_DATA_HOME) under which the data folder lies
    // when the program has no "data" folder of its own.
    static std::wstring getSystemDirectory();
    static bool exists(const FilePath& path);
    static bool isDirectory(const FilePath& path);
    // Deletes a file; returns false when it could not (callers that clean up ignore that).
    static bool deleteFile(const FilePath& path);

    // Files matching pattern (a folder path ending in a wildcard name, variables allowed),
    // sorted case-insensitively by name. The pattern's extension must be a real one:
    // "*", "*.*" and "name.*" find nothing, and only names whose extension has the
    // pattern's extension length are kept. With a folder, records hold the expanded
    // folder + '/' + name; without one, the name alone.
    static std::vector<FoundFile> findFiles(const std::wstring& pattern, const std::wstring& folder = {});
    // Sub-folders matching pattern whose names do not begin with '.'; records hold the name.
    static std::vector<FoundFile> findDirectories(const std::wstring& pattern);
    // Pointers to the records ordered by path in ascending UTF-16 code units.
    static std::vector<const FoundFile*> sortFileList(const std::vector<FoundFile>& records);

private:
    // Closes as the destructor does, never throwing.
    void finish() noexcept;

    Platform::Os::FileHandle handle_;
    int uncaughtAtOpen_ = 0;
};

} // namespace System
