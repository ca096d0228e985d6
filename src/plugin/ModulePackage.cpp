// Package files: private copy, entry checks and extraction with libzip.
#include "plugin/ModulePackage.h"

#include <sys/stat.h>
#include <zip.h>

#include <cstring>
#include <memory>

#include "foundation/Exception.h"
#include "foundation/FileName.h"
#include "foundation/StringHelper.h"
#include "foundation/Zip.h"
#include "platform/os/FileHandle.h"
#include "platform/os/FileSystem.h"
#include "plugin/ModulePackageStaging.h"
#include "plugin/PackageLeftovers.h"

namespace Plugin {
namespace {

// The exceptions carry one of these two names as their place, telling a failure while the package
// is examined from one while it is unpacked. entrySize takes the place as a parameter because both
// stages call it.
constexpr const char* packagePlace = "Plugin::ModuleService::Package::Package";
constexpr const char* extractPlace = "Plugin::ModuleService::Package::extract";
// Room for the headers of each entry beside its data: a package file larger than its
// size limit and this is refused before it is copied.
constexpr uint64_t headerRoomPerEntry = 64u << 10;

// zip_discard closes an archive without writing anything back, which suits handles opened with
// ZIP_RDONLY. unique_ptr skips the deleter for a null handle, so a failed zip_open needs no
// special care.
struct ZipCloser {
    void operator()(zip_t* archive) const { zip_discard(archive); }
};
using ZipHandle = std::unique_ptr<zip_t, ZipCloser>;

ZipHandle openArchive(const std::string& path)
{
    int error = 0;
    ZipHandle archive(zip_open(path.c_str(), ZIP_RDONLY, &error));
    // A failed zip_open leaves only an error code and no archive to ask for a text, so the code is
    // put into a zip_error_t of its own to get one.
    if (!archive) {
        zip_error_t details;
        zip_error_init_with_code(&details, error);
        // The text from zip_error_strerror belongs to details, so the exception has to be built
        // before zip_error_fini releases it.
        const System::Exception e
            = System::Exception::fromCode("zip_open", extractPlace, error, zip_error_strerror(&details));
        zip_error_fini(&details);
        throw e;
    }
    return archive;
}

// The file entries (folders left out) in the archive's order, as System::Zip lists them.
std::vector<zip_uint64_t> fileEntries(zip_t* archive)
{
    std::vector<zip_uint64_t> indexes;
    const zip_int64_t count = zip_get_num_entries(archive, 0);
    for (zip_int64_t i = 0; i < count; ++i) {
        // The raw name is enough here: only its emptiness and its last byte are looked at.
        // "Plugin/sub/" is left out as a folder, "Plugin/sub/a.vti2" is kept. The result holds
        // archive indexes, which differ from positions in the list once a folder entry has been
        // skipped.
        const char* name = zip_get_name(archive, zip_uint64_t(i), ZIP_FL_ENC_RAW);
        if (!name || !*name || name[std::strlen(name) - 1] == '/')
            continue;
        indexes.push_back(zip_uint64_t(i));
    }
    return indexes;
}

// True for an entry stored as a symbolic link (by a system that records file modes).
bool isLink(zip_t* archive, zip_uint64_t index)
{
    zip_uint8_t system = 0;
    zip_uint32_t attributes = 0;
    // An entry whose attributes cannot be read counts as no link.
    if (zip_file_get_external_attributes(archive, index, 0, &system, &attributes) != 0)
        return false;
    // The Unix file mode sits in the upper 16 bits of the attributes: 0xA1FF0000 shifted gives
    // 0xA1FF, whose type bits 0xA000 mean a symbolic link.
    return system == ZIP_OPSYS_UNIX && S_ISLNK(attributes >> 16);
}

// Size of a file entry as the archive's directory gives it.
zip_uint64_t entrySize(zip_t* archive, zip_uint64_t index, const char* place)
{
    zip_stat_t stat;
    zip_stat_init(&stat);
    // zip_stat_index can succeed without knowing the size, so the valid bit is tested as well
    // before stat.size is used.
    if (zip_stat_index(archive, index, 0, &stat) != 0 || !(stat.valid & ZIP_STAT_SIZE))
        throw System::Exception::fromCode("zip_stat_index", place, 0, zip_strerror(archive));
    return stat.size;
}

// Streams one entry into a new file at path. The archive's checksum is checked at the
// entry's end, and an entry longer than its directory size stops the copy.
void copyEntry(zip_t* archive, zip_uint64_t index, const std::wstring& entry, const std::string& path)
{
    // The library's text with the entry it is about.
    const auto failed = [&entry](const char* call, const char* text) {
        const std::string what = std::string(text ? text : "unknown error") + ": " + System::toNarrow(entry);
        return System::Exception::fromCode(call, extractPlace, 0, what.c_str());
    };
    const zip_uint64_t size = entrySize(archive, index, extractPlace);
    std::unique_ptr<zip_file_t, int (*)(zip_file_t*)> file(zip_fopen_index(archive, index, 0), zip_fclose);
    if (!file)
        throw failed("zip_fopen_index", zip_strerror(archive));
    Platform::Os::FileHandle out;
    if (!out.open(path, Platform::Os::OpenMode::write))
        throw System::Exception::fromLastError("open", extractPlace);
    std::vector<char> buffer(1 << 16);
    zip_uint64_t done = 0;
    for (;;) {
        const zip_int64_t read = zip_fread(file.get(), buffer.data(), buffer.size());
        if (read < 0)
            throw failed("zip_fread", zip_file_strerror(file.get()));
        if (read == 0)
            break;
        done += zip_uint64_t(read);
        // Tested before the write, so the file never grows past the stated size. With 100000
        // stated, a first read of 65536 bytes is written; a second of 40000 would make 105536 and
        // throws instead.
        if (done > size)
            throw failed("zip_fread", "entry longer than its stated size");
        if (out.write(buffer.data(), size_t(read)) < 0)
            throw System::Exception::fromLastError("write", extractPlace);
    }
    // Reading ended without an error but too early, so the entry is refused before the file is
    // committed.
    if (done != size)
        throw failed("zip_fread", "entry shorter than its stated size");
    if (!out.commit())
        throw System::Exception::fromLastError("write", extractPlace);
}

} // namespace

// Gives the first fault found as text for the exception, or an empty text for an acceptable path.
// One bad name anywhere below the root folder condemns the whole path.
std::wstring ModuleService::Package::entryPathFault(const std::wstring& path)
{
    if (!path.empty() && path[0] == L'/')
        return L"an absolute path";
    if (!System::startsWith(System::toNarrow(path), "Plugin/")
        && !System::startsWith(System::toNarrow(path), "Script/"))
        return L"outside the Plugin and Script folders";
    // Both accepted prefixes are seven characters long, so one offset serves either:
    // "Plugin/sub/a.vti2" is split into "sub" and "a.vti2".
    const std::vector<std::wstring> names = System::splitString(path.substr(7), L'/');
    for (const std::wstring& name : names) {
        if (name.empty())
            return L"an empty name (//)";
        // Only a whole name of one or two dots is a fault; a name such as "..a" passes.
        if (name == L"." || name == L"..")
            return L"a name that leads out of its folder (. or ..)";
        for (wchar_t c : name) {
            if (c == L'\\')
                return L"a backslash in a name";
            if (c < 0x20 || c == 0x7F)
                return L"a control character in a name";
        }
    }
    return {};
}

bool ModuleService::Package::isValidEntryPath(const std::wstring& path) { return entryPathFault(path).empty(); }

ModuleService::Package::Package(const std::wstring& source, const PackageLimits& limits)
    : limits_(limits)
{
    // Failures are caught here rather than passed to the caller. The constructor therefore
    // completes, and the destructor runs and removes the folder and copy; it would not run for an
    // object whose constructor threw.
    try {
        const std::string sourcePath = System::toNarrow(source);
        struct stat info;
        if (::stat(sourcePath.c_str(), &info) != 0)
            throw System::Exception::fromLastError("stat", packagePlace);
        // Not even copied: the copy alone could fill the temporary folder.
        if (uint64_t(info.st_size) > limits_.maxTotalSize + limits_.maxEntries * headerRoomPerEntry)
            refuse(System::Exception(packagePlace, "package too large", L"%ls\n%llu bytes (at most %llu)",
                source.c_str(), static_cast<unsigned long long>(info.st_size),
                static_cast<unsigned long long>(limits_.maxTotalSize)));

        // A folder only this user can enter, with a name no one can guess beforehand.
        std::string pattern = PackageLeftovers::temporaryFolder() + "/vt2pak_XXXXXX";
        if (!Platform::Os::createPrivateFolder(pattern))
            throw System::Exception::fromLastError("mkdtemp", packagePlace);
        // Set only once the folder exists, so after a failed creation the destructor has nothing
        // to delete.
        folder_ = pattern;
        // Should this run be killed, the next start knows the folder and its copy as ours.
        PackageLeftovers::mark(folder_);
        // Set before copying, so that a copy broken off halfway is deleted too. From here on the
        // checks and the extraction read this copy, and later changes to the source file have no
        // effect on them.
        copy_ = folder_ + "/package.zip";
        if (!Platform::Os::copyFile(sourcePath, copy_, true))
            throw System::Exception::fromLastError("copyFile", packagePlace);

        const auto zip = System::Zip::openFile(System::toWide(copy_));
        if (!zip)
            throw System::Exception(packagePlace, "invalid package file", L"%ls\nnot a zip archive", source.c_str());
        // The same copy is opened a second time: System::Zip supplies the names, while this handle
        // supplies indexes, sizes and link attributes.
        const ZipHandle archive = openArchive(copy_);
        // Counted before anything is looked at, folder entries included.
        const zip_int64_t count = zip_get_num_entries(archive.get(), 0);
        if (count < 0 || uint64_t(count) > limits_.maxEntries)
            refuse(System::Exception(packagePlace, "package has too many files", L"%ls\n%lld entries (at most %zu)",
                source.c_str(), static_cast<long long>(count), limits_.maxEntries));
        std::vector<std::wstring> entries;
        zip->getFileList(entries);
        for (const std::wstring& entry : entries)
            if (const std::wstring fault = entryPathFault(entry); !fault.empty())
                throw System::Exception(
                    packagePlace, "invalid package file path", L"%ls\n%ls", entry.c_str(), fault.c_str());
        if (entries.empty())
            throw System::Exception(
                packagePlace, "invalid package file", L"%ls\nthe package holds no files", source.c_str());
        const std::vector<zip_uint64_t> indexes = fileEntries(archive.get());
        // Names and indexes are paired by position from here on. Differing counts would attach a
        // name to another entry's data, so the package is refused.
        if (indexes.size() != entries.size())
            throw System::Exception(packagePlace, "invalid package file", L"%ls", source.c_str());
        uint64_t total = 0;
        for (size_t i = 0; i < indexes.size(); ++i) {
            if (isLink(archive.get(), indexes[i]))
                throw System::Exception(packagePlace, "invalid package file path", L"%ls\na link", entries[i].c_str());
            const zip_uint64_t size = entrySize(archive.get(), indexes[i], packagePlace);
            if (size > limits_.maxEntrySize)
                refuse(System::Exception(packagePlace, "package entry too large", L"%ls\n%llu bytes (at most %llu)",
                    entries[i].c_str(), static_cast<unsigned long long>(size),
                    static_cast<unsigned long long>(limits_.maxEntrySize)));
            // Added only after the entry has passed maxEntrySize, so an entry stating a huge size
            // is refused before it could wrap the 64-bit sum.
            total += size;
        }
        if (total > limits_.maxTotalSize)
            refuse(
                System::Exception(packagePlace, "package too large", L"%ls\n%llu bytes (at most %llu)", source.c_str(),
                    static_cast<unsigned long long>(total), static_cast<unsigned long long>(limits_.maxTotalSize)));
        // The members are filled only after every check has passed; extraction later relies on
        // this total for the disk space test.
        totalSize_ = total;
        entries_ = std::move(entries);
    } catch (const std::exception& e) {
        // Logged where it was raised: the package is empty, and the user is told why.
        if (refusal_.empty())
            refusal_ = e.what();
        entries_.clear();
    }
}

ModuleService::Package::~Package()
{
    // The copy and the marker go first so that the folder is empty when it is removed. The paths
    // are empty if construction failed before reaching them.
    if (!copy_.empty())
        Platform::Os::deleteFile(copy_);
    if (!folder_.empty()) {
        Platform::Os::deleteFile(folder_ + "/" + PackageLeftovers::markerName);
        Platform::Os::deleteFolder(folder_);
    }
}

// Keeps the error's text in refusal_ and then throws; the constructor's handler finds refusal_
// filled and leaves it alone.
void ModuleService::Package::refuse(const System::Exception& error)
{
    refusal_ = error.what();
    throw error;
}

void ModuleService::Package::checkFreeSpace(const std::wstring& pluginFolder, const std::wstring& scriptFolder) const
{
    // Each folder is taken by value because expandVariable changes its argument in place.
    for (std::wstring folder : { pluginFolder, scriptFolder }) {
        System::FileName::expandVariable(folder);
        uint64_t available = 0;
        if (!Platform::Os::availableSpace(System::toNarrow(folder), available))
            throw System::Exception::fromLastError("statvfs", extractPlace);
        // Every entry is counted against each disk: both folders usually share one.
        if (available < totalSize_ || available - totalSize_ < limits_.spareSpace)
            throw System::Exception(extractPlace, "not enough free disk space",
                L"%ls\n%llu bytes needed and %llu kept free, %llu available", folder.c_str(),
                static_cast<unsigned long long>(totalSize_), static_cast<unsigned long long>(limits_.spareSpace),
                static_cast<unsigned long long>(available));
    }
}

// Unlike the constructor, this throws on failure. Free space is tested before anything is
// unpacked, and the staging is committed only after every entry has been copied in full.
void ModuleService::Package::extract(const std::wstring& pluginFolder, const std::wstring& scriptFolder) const
{
    checkFreeSpace(pluginFolder, scriptFolder);
    const ZipHandle archive = openArchive(copy_);
    const std::vector<zip_uint64_t> indexes = fileEntries(archive.get());
    // Only the names were kept from construction, so the indexes are gathered again and must match
    // them in number. A refused package has no names and is stopped here if its copy still lists
    // files.
    if (indexes.size() != entries_.size())
        throw System::Exception(extractPlace, "invalid package file path");
    ModulePackageStaging staging(extractPlace);
    for (size_t i = 0; i < indexes.size(); ++i) {
        const std::wstring& entry = entries_[i];
        // Path and link are tested again right before each entry is written, so the writing does
        // not depend on the constructor's checks alone.
        if (!isValidEntryPath(entry) || isLink(archive.get(), indexes[i]))
            throw System::Exception(extractPlace, "invalid package file path", L"%ls", entry.c_str());
        // The first letter decides the root because the path has just passed the check, which
        // accepts only "Plugin/" and "Script/". The prefix is then cut off: "Script/a/b.lua"
        // becomes "a/b.lua" below scriptFolder.
        std::wstring root = entry[0] == L'P' ? pluginFolder : scriptFolder;
        System::FileName::expandVariable(root);
        copyEntry(
            archive.get(), indexes[i], entry, staging.add(System::toNarrow(root), System::toNarrow(entry.substr(7))));
    }
    // Reached only when no entry threw; an exception in the loop destroys staging without a
    // commit.
    staging.commit();
}

} // namespace Plugin
