// A package file of plug-ins and scripts: a private copy of the archive, its checked
// entry list, and the extraction of the entries into the plug-in and script folders.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "plugin/ModuleService.h"

namespace System {
class Exception;
}

namespace Plugin {

class ModuleService::Package {
public:
    // Copies source into a private temporary folder and lists its entries. Any fault
    // (unreadable, not a zip archive, no files, an entry outside "Plugin/" and "Script/",
    // a name that could leave its folder, a link) or a package beyond the limits leaves
    // the package empty, and refusal() gives the error's text.
    explicit Package(const std::wstring& source, const PackageLimits& limits = {});
    // Deletes the temporary copy and its folder.
    ~Package();
    Package(const Package&) = delete;
    Package& operator=(const Package&) = delete;

    bool empty() const { return entries_.empty(); }
    // Entry paths with '/' separators, in the archive's order.
    const std::vector<std::wstring>& entries() const { return entries_; }
    // Why the package was refused (its limits, a fault of the archive or of an entry's
    // path); empty when it was not.
    const std::string& refusal() const { return refusal_; }

    // Throws when the disk of either folder cannot take the entries and still keep
    // the spare space free.
    void checkFreeSpace(const std::wstring& pluginFolder, const std::wstring& scriptFolder) const;

    // Writes "Plugin/x" to pluginFolder/x and "Script/x" to scriptFolder/x: all of them,
    // or, when anything fails, none (the folders are left as they were). Throws then.
    void extract(const std::wstring& pluginFolder, const std::wstring& scriptFolder) const;

    // "Plugin/" or "Script/" followed by names that are neither empty, "." nor "..",
    // without '\' or control characters.
    static bool isValidEntryPath(const std::wstring& path);
    // What makes an entry path invalid, in words; empty for a valid one.
    static std::wstring entryPathFault(const std::wstring& path);

private:
    [[noreturn]] void refuse(const System::Exception& error);

    PackageLimits limits_;
    std::string refusal_;
    uint64_t totalSize_ = 0;
    std::string folder_; // the private temporary folder
    std::string copy_; // the copy of the archive inside it
    std::vector<std::wstring> entries_;
};

} // namespace Plugin
