/*
 * Wraps one platform file handle so that failures on it become exceptions, and adds folder
 * creation, existence checks, deletion and wildcard searches. Opening translates the mode, closes
 * what was held and remembers how many exceptions were in flight; closing puts a whole-file write
 * in place. Failed opens, closes, reads and writes also leave their code with FileFailure, for
 * callers that build their own message. The destructor and move assignment share one non-throwing
 * path that consults the remembered count. Searches expand path variables first, then filter a
 * folder listing into records.
 */
#include "foundation/File.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <exception>

#include "foundation/Exception.h"
#include "foundation/FileFailure.h"
#include "foundation/FileName.h"
#include "foundation/Log.h"
#include "foundation/SlowWait.h"
#include "foundation/StringHelper.h"
#include "platform/os/DirectoryListing.h"
#include "platform/os/ErrorText.h"
#include "platform/os/FileSystem.h"
#include "platform/os/KnownFolders.h"

namespace System {

namespace {

Platform::Os::OpenMode toOpenMode(int mode)
{
    using Platform::Os::OpenMode;
    switch (mode) {
    case File::modeRead:
        return OpenMode::read;
    case File::modeWrite:
        return OpenMode::write;
    case File::modeWriteShareRead:
        return OpenMode::writeShareRead;
    case File::modeWriteOpenAlways:
        return OpenMode::writeOpenAlways;
    case File::modeTemporary:
        return OpenMode::temporary;
    default:
        throw Exception("System::File::open", "invalid file open mode.", L"%d", mode);
    }
}

// "folder/name.ext" -> the folder ("" when there is none) and the name pattern.
void splitPattern(const std::wstring& pattern, std::wstring& folder, std::wstring& name)
{
    auto slash = pattern.find_last_of(L'/');
    if (slash == std::wstring::npos) {
        folder.clear();
        name = pattern;
    } else {
        folder = slash == 0 ? L"/" : pattern.substr(0, slash);
        name = pattern.substr(slash + 1);
    }
}

// Length of the extension a file-search pattern asks for; 0 when it asks for none
// or for any ("*", "*.*", "name.*").
size_t patternExtensionLength(const std::wstring& pattern)
{
    auto slash = pattern.find_last_of(L'/');
    auto dot = pattern.find_last_of(L'.');
    // A dot before the last slash belongs to a folder: "/a.b/name" has its dot at 2 and its slash
    // at 4, so there is no extension.
    if (dot == std::wstring::npos || (slash != std::wstring::npos && dot < slash))
        return 0;
    std::wstring_view ext = std::wstring_view(pattern).substr(dot + 1);
    // Only the first character is tested for a wildcard, so "*.t*" counts as length 2, and
    // findFiles then keeps "a.ts" but not "a.txt".
    return ext.empty() || ext.front() == L'*' ? 0 : ext.size();
}

size_t nameExtensionLength(const std::string& name)
{
    auto dot = name.find_last_of('.');
    // Lengths count characters, as the pattern's do.
    return dot == std::string::npos ? 0 : toWide(std::string_view(name).substr(dot + 1)).size();
}

// The entries matching an expanded pattern.
std::vector<Platform::Os::DirectoryEntry> listEntries(const std::wstring& expanded)
{
    // A pattern without a slash leaves folder empty and is searched in ".", the current folder.
    std::wstring folder, name;
    splitPattern(expanded, folder, name);
    std::vector<Platform::Os::DirectoryEntry> entries;
    // A folder that cannot be listed simply has no matches.
    if (!Platform::Os::listDirectory(folder.empty() ? "." : toNarrow(folder), toNarrow(name), entries))
        entries.clear();
    return entries;
}

File::FoundFile makeRecord(std::wstring path, const Platform::Os::DirectoryEntry& entry)
{
    File::FoundFile record;
    record.path = std::move(path);
    // A file of 4 GiB plus 5 bytes is recorded with size 5.
    record.size = static_cast<uint32_t>(entry.size & 0xFFFFFFFFu);
    record.writeTime = entry.writeTime;
    return record;
}

} // namespace

File::deleteOnDestroy::deleteOnDestroy(std::wstring path)
    : path_(std::move(path))
{
}

File::deleteOnDestroy::~deleteOnDestroy()
{
    if (!path_.empty())
        Platform::Os::deleteFile(toNarrow(path_));
}

File::~File() { finish(); }

File& File::operator=(File&& other) noexcept
{
    // Without this test, assigning a file to itself would close it before its handle is moved.
    if (this != &other) {
        finish();
        handle_ = std::move(other.handle_);
        // The count travels with the handle, because finish must compare with the moment of
        // opening, not of moving.
        uncaughtAtOpen_ = other.uncaughtAtOpen_;
    }
    return *this;
}

// Compares the exceptions in flight now with the count stored by open. With 0 then and 1 now, the
// write was cut short. A file opened during clean-up that already runs under one exception has 1
// and 1, so it is still put in place.
void File::finish() noexcept
{
    if (!handle_.isOpen())
        return;
    // A whole-file write cut short by an exception must not replace the good file.
    bool unwinding = std::uncaught_exceptions() > uncaughtAtOpen_;
    if (unwinding || handle_.mode() != Platform::Os::OpenMode::write) {
        handle_.close(true);
        return;
    }
    // close throws when the file cannot be put in place, and an exception leaving this noexcept
    // function would end the program.
    try {
        close();
    } catch (const std::exception&) {
        // Already logged when the exception was built; nothing more can be reported here.
    }
}

void File::open(const FilePath& path, int mode)
{
    // Translated before the close, so an invalid mode throws while the file already held is still
    // open.
    Platform::Os::OpenMode openMode = toOpenMode(mode);
    // This may put an earlier whole-file write in place; if that fails, it throws and the new path
    // is not opened.
    close();
    if (!handle_.open(path.os(), openMode)) {
        // Built for its log line: the user sees the program's own text with the path.
        const int code = Platform::Os::lastError();
        // The code is held in a local because building and logging exceptions may change errno.
        FileFailure::note(code);
        Exception::fromErrno("Platform::Os::FileHandle::open", "System::File::open", code);
        throw Exception("System::File::open", "failed to open file.", L"%ls", path.wide().c_str());
    }
    uncaughtAtOpen_ = std::uncaught_exceptions();
}

void File::close()
{
    if (!handle_.isOpen())
        return;
    // Read while the handle is still open, since the log line needs them after it has closed.
    const bool whole = handle_.mode() == Platform::Os::OpenMode::write;
    const std::string path = whole ? handle_.path() : std::string();
    const auto begun = std::chrono::steady_clock::now();
    if (!handle_.close()) {
        FileFailure::note(Platform::Os::lastError());
        throw Exception::fromLastError("Platform::Os::FileHandle::commit", "System::File::close");
    }
    // A whole-file write waits until its data is on the disk before it takes the name; on
    // a slow or busy disk that wait is what keeps a closing program alive, so it is named.
    const long long took = millisecondsSince(begun);
    if (whole && took >= slowWaitMs)
        Log::info("System::File::close", "writing %s to the disk took %lld ms", path.c_str(), took);
}

// Tries names until commitAs accepts one. For "/a/b.txt" the name starts at 3 and the extension at
// 4, giving "/a/b.txt", "/a/b.partial.txt", "/a/b.partial-2.txt" and so on up to "-99".
FilePath File::keepPartial()
{
    const std::wstring target = toWide(handle_.path());
    const size_t slash = target.find_last_of(L'/');
    const size_t nameStart = slash == std::wstring::npos ? 0 : slash + 1;
    // The search covers the whole path, so the dot may lie in a folder: in "/a.b/c" it is at 2,
    // before the name at 5, and the suffix goes at the end as "/a.b/c.partial".
    const size_t dot = target.find_last_of(L'.');
    // A name's leading dot does not start an extension.
    const size_t extension = dot == std::wstring::npos || dot <= nameStart ? target.size() : dot;
    for (int n = 0; n < 100; ++n) {
        std::wstring name = target;
        if (n > 0)
            name = target.substr(0, extension) + L".partial" + (n > 1 ? L"-" + std::to_wstring(n) : L"")
                + target.substr(extension);
        const FilePath path(name);
        if (handle_.commitAs(path.os()))
            return path;
        // Only a taken name is worth another try; a different error would meet the next name too.
        // If all hundred are taken, the last EEXIST is what gets thrown.
        if (Platform::Os::lastError() != EEXIST)
            break;
    }
    throw Exception::fromLastError("Platform::Os::FileHandle::commitAs", "System::File::keepPartial");
}

// A failure here throws without a note to FileFailure, so last() keeps its earlier value;
// flushAndRelease, seek and size do the same.
void File::truncate(int64_t size)
{
    if (!handle_.truncate(size))
        throw Exception::fromLastError("Platform::Os::FileHandle::truncate", "System::File::truncate");
}

void File::readBlock(void* buffer, size_t n)
{
    int64_t got = handle_.read(buffer, n);
    if (got < 0) {
        const int code = Platform::Os::lastError();
        FileFailure::note(code);
        throw Exception::fromErrno("Platform::Os::FileHandle::read", "System::File::readBlock", code);
    }
    // Negative results have already thrown, so the cast cannot turn -1 into a huge count. With 10
    // bytes left and 16 asked for, this throws shortRead.
    if (static_cast<size_t>(got) != n) {
        FileFailure::note(ErrorCode::shortRead);
        throw Exception::fromError("System::File::readBlock", ErrorCode::shortRead);
    }
}

// Unlike readBlock, treats a short count as an ordinary result and notes nothing for it.
size_t File::read(void* buffer, size_t n)
{
    int64_t got = handle_.read(buffer, n);
    if (got < 0) {
        const int code = Platform::Os::lastError();
        FileFailure::note(code);
        throw Exception::fromErrno("Platform::Os::FileHandle::read", "System::File::read", code);
    }
    return static_cast<size_t>(got);
}

void File::write(const void* buffer, size_t n)
{
    int64_t put = handle_.write(buffer, n);
    if (put < 0) {
        FileFailure::note(Platform::Os::lastError());
        throw Exception::fromLastError("Platform::Os::FileHandle::write", "System::File::write");
    }
    // A short count comes without an error from the handle, so the program's own code is noted
    // instead of errno.
    if (static_cast<size_t>(put) != n) {
        FileFailure::note(ErrorCode::shortWrite);
        throw Exception::fromError("System::File::write", ErrorCode::shortWrite);
    }
}

void File::flushAndRelease()
{
    if (!handle_.flushAndRelease())
        throw Exception::fromLastError("Platform::Os::FileHandle::flushAndRelease", "System::File::flushAndRelease");
}

int64_t File::seek(int64_t offset, int origin)
{
    // An origin other than seekCurrent or seekEnd counts from the beginning. In a 100-byte file,
    // seek(-4, seekEnd) returns 96.
    auto from = origin == seekCurrent ? Platform::Os::SeekOrigin::current
        : origin == seekEnd           ? Platform::Os::SeekOrigin::end
                                      : Platform::Os::SeekOrigin::begin;
    int64_t position = handle_.seek(offset, from);
    if (position < 0)
        throw Exception::fromLastError("Platform::Os::FileHandle::seek", "System::File::seek");
    return position;
}

int64_t File::size() const
{
    int64_t bytes = handle_.size();
    if (bytes < 0)
        throw Exception::fromLastError("Platform::Os::FileHandle::size", "System::File::size");
    return bytes;
}

void File::createDirectory(const std::wstring& path)
{
    if (!Platform::Os::createFolder(toNarrow(path)))
        throw Exception::fromLastError("Platform::Os::createFolder", "System::File::createDirectory");
}

// Gives only the base folder; FileName appends the program's own folder to it.
std::wstring File::getSystemDirectory()
{
    std::string folder = Platform::Os::dataHome();
    if (folder.empty())
        throw Exception::fromLastError("Platform::Os::dataHome", "System::File::getSystemDirectory");
    return toWide(folder);
}

bool File::exists(const FilePath& path) { return Platform::Os::pathExists(path.os()); }

bool File::isDirectory(const FilePath& path) { return Platform::Os::isDirectory(path.os()); }

bool File::deleteFile(const FilePath& path) { return Platform::Os::deleteFile(path.os()); }

std::vector<File::FoundFile> File::findFiles(const std::wstring& pattern, const std::wstring& folder)
{
    std::vector<FoundFile> found;
    std::wstring expanded = pattern;
    FileName::expandVariable(expanded);
    // Measured after expansion, on the path that is really searched. Zero ends the search before
    // the folder is listed.
    size_t extensionLength = patternExtensionLength(expanded);
    if (extensionLength == 0)
        return found;
    std::wstring prefix;
    // The records' folder comes from this argument, not from the pattern, so the two must name the
    // same folder for the paths to be usable.
    if (!folder.empty()) {
        prefix = folder;
        FileName::expandVariable(prefix);
        if (prefix.back() != L'/')
            prefix += L'/';
    }
    for (const auto& entry : listEntries(expanded)) {
        if (entry.isDirectory || nameExtensionLength(entry.name) != extensionLength)
            continue;
        // Names found on disk are taken as they are, never as path variables.
        found.push_back(makeRecord(prefix + toWide(entry.name), entry));
    }
    return found;
}

std::vector<File::FoundFile> File::findDirectories(const std::wstring& pattern)
{
    std::vector<FoundFile> found;
    std::wstring expanded = pattern;
    FileName::expandVariable(expanded);
    for (const auto& entry : listEntries(expanded)) {
        // The leading-dot test also drops "." and ".." if the listing holds them.
        if (!entry.isDirectory || entry.name.front() == '.')
            continue;
        found.push_back(makeRecord(toWide(entry.name), entry));
    }
    return found;
}

// The result points into records, so that vector must outlive it and must not be resized
// meanwhile.
std::vector<const File::FoundFile*> File::sortFileList(const std::vector<FoundFile>& records)
{
    // Keys are converted once, not at each comparison. UTF-16 order differs from code point order:
    // U+10000 begins with D800 and so sorts before U+FFFD.
    std::vector<std::pair<std::u16string, const FoundFile*>> keyed;
    keyed.reserve(records.size());
    for (const auto& record : records)
        keyed.emplace_back(toUtf16(record.path), &record);
    // Compares the paths alone; stability keeps records with equal paths in their given order.
    std::stable_sort(keyed.begin(), keyed.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    std::vector<const FoundFile*> sorted;
    sorted.reserve(keyed.size());
    for (const auto& item : keyed)
        sorted.push_back(item.second);
    return sorted;
}

} // namespace System
