// Package files: private copy, entry checks and extraction with libzip.
#include "plugin/ModulePackage.h"

#include <sys/stat.h>
#include <unistd.h>
#include <zip.h>

#include <climits>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "foundation/Exception.h"
#include "foundation/File.h"
#include "foundation/FileName.h"
#include "foundation/StringHelper.h"
#include "foundation/Zip.h"
#include "platform/os/FileSystem.h"

namespace Plugin {
namespace {

constexpr const char* packagePlace = "Plugin::ModuleService::Package::Package";
constexpr const char* extractPlace = "Plugin::ModuleService::Package::extract";
// An entry larger than this is refused rather than held in memory.
constexpr zip_uint64_t maxEntrySize = 512u << 20;

struct ZipCloser {
    void operator()(zip_t* archive) const { zip_discard(archive); }
};
using ZipHandle = std::unique_ptr<zip_t, ZipCloser>;

ZipHandle openArchive(const std::string& path)
{
    int error = 0;
    ZipHandle archive(zip_open(path.c_str(), ZIP_RDONLY, &error));
    if (!archive) {
        zip_error_t details;
        zip_error_init_with_code(&details, error);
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
    if (zip_file_get_external_attributes(archive, index, 0, &system, &attributes) != 0)
        return false;
    return system == ZIP_OPSYS_UNIX && S_ISLNK(attributes >> 16);
}

// The real path of an existing folder.
std::string realFolder(const std::string& path)
{
    char buffer[PATH_MAX];
    if (!::realpath(path.c_str(), buffer))
        throw System::Exception::fromLastError("realpath", extractPlace);
    return buffer;
}

} // namespace

bool ModuleService::Package::isValidEntryPath(const std::wstring& path)
{
    if (!System::startsWith(System::toNarrow(path), "Plugin/")
        && !System::startsWith(System::toNarrow(path), "Script/"))
        return false;
    const std::vector<std::wstring> names = System::splitString(path.substr(7), L'/');
    for (const std::wstring& name : names) {
        if (name.empty() || name == L"." || name == L"..")
            return false;
        for (wchar_t c : name)
            if (c < 0x20 || c == 0x7F || c == L'\\')
                return false;
    }
    return true;
}

ModuleService::Package::Package(const std::wstring& source)
{
    try {
        // A folder only this user can enter, with a name no one can guess beforehand.
        const char* base = std::getenv("TMPDIR");
        std::string pattern = std::string(base && *base ? base : "/tmp") + "/vt2pak_XXXXXX";
        if (!::mkdtemp(pattern.data()))
            throw System::Exception::fromLastError("mkdtemp", packagePlace);
        folder_ = pattern;
        copy_ = folder_ + "/package.zip";
        if (!Platform::Os::copyFile(System::toNarrow(source), copy_, true))
            throw System::Exception::fromLastError("copyFile", packagePlace);

        const auto zip = System::Zip::openFile(System::toWide(copy_));
        if (!zip)
            throw System::Exception(packagePlace, "invalid package file", L"%ls", source.c_str());
        std::vector<std::wstring> entries;
        zip->getFileList(entries);
        for (const std::wstring& entry : entries)
            if (!isValidEntryPath(entry))
                throw System::Exception(packagePlace, "invalid package file path", L"%ls", entry.c_str());
        const ZipHandle archive = openArchive(copy_);
        for (zip_uint64_t index : fileEntries(archive.get()))
            if (isLink(archive.get(), index))
                throw System::Exception(packagePlace, "invalid package file path", L"link: %ls",
                    System::toWide(zip_get_name(archive.get(), index, ZIP_FL_ENC_RAW)).c_str());
        entries_ = std::move(entries);
    } catch (const std::exception&) {
        // Logged where it was raised: the package is simply empty.
        entries_.clear();
    }
}

ModuleService::Package::~Package()
{
    if (!copy_.empty())
        Platform::Os::deleteFile(copy_);
    if (!folder_.empty())
        ::rmdir(folder_.c_str());
}

void ModuleService::Package::extract(const std::wstring& pluginFolder, const std::wstring& scriptFolder) const
{
    const ZipHandle archive = openArchive(copy_);
    const std::vector<zip_uint64_t> indexes = fileEntries(archive.get());
    if (indexes.size() != entries_.size())
        throw System::Exception(extractPlace, "invalid package file path");
    for (size_t i = 0; i < indexes.size(); ++i) {
        const std::wstring& entry = entries_[i];
        if (!isValidEntryPath(entry) || isLink(archive.get(), indexes[i]))
            throw System::Exception(extractPlace, "invalid package file path", L"%ls", entry.c_str());
        std::wstring root = entry[0] == L'P' ? pluginFolder : scriptFolder;
        System::FileName::expandVariable(root);
        const std::wstring target = root + L"/" + entry.substr(7);
        System::File::createDirectory(root);
        System::File::createDirectory(System::FileName::getDirectory(target));
        // A folder on the way that is a link to elsewhere must not carry the file out.
        const std::string realRoot = realFolder(System::toNarrow(root));
        const std::string realParent = realFolder(System::toNarrow(System::FileName::getDirectory(target)));
        if (realParent != realRoot && !System::startsWith(realParent, realRoot + "/"))
            throw System::Exception(extractPlace, "invalid package file path", L"%ls", entry.c_str());

        zip_stat_t stat;
        zip_stat_init(&stat);
        if (zip_stat_index(archive.get(), indexes[i], 0, &stat) != 0 || !(stat.valid & ZIP_STAT_SIZE))
            throw System::Exception::fromCode("zip_stat_index", extractPlace, 0, zip_strerror(archive.get()));
        if (stat.size > maxEntrySize)
            throw System::Exception(extractPlace, "package entry too large", L"%ls", entry.c_str());
        std::string data(size_t(stat.size), '\0');
        zip_file_t* file = zip_fopen_index(archive.get(), indexes[i], 0);
        if (!file)
            throw System::Exception::fromCode("zip_fopen_index", extractPlace, 0, zip_strerror(archive.get()));
        const zip_int64_t read = zip_fread(file, data.data(), stat.size);
        const std::string error = read < 0 ? zip_file_strerror(file) : "";
        zip_fclose(file);
        if (read < 0 || zip_uint64_t(read) != stat.size)
            throw System::Exception::fromCode("zip_fread", extractPlace, 0, read < 0 ? error.c_str() : "short read");
        if (!Platform::Os::replaceFile(System::toNarrow(target), data.data(), data.size()))
            throw System::Exception::fromLastError("replaceFile", extractPlace);
    }
}

} // namespace Plugin
