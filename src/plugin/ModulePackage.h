// A package file of plug-ins and scripts: a private copy of the archive, its checked
// entry list, and the extraction of the entries into the plug-in and script folders.
#pragma once

#include <string>
#include <vector>

#include "plugin/ModuleService.h"

namespace Plugin {

class ModuleService::Package {
public:
    // Copies source into a private temporary folder and lists its entries. Any fault
    // (unreadable, not a zip archive, an entry outside "Plugin/" and "Script/", a name
    // that could leave its folder, a link) leaves the package empty.
    explicit Package(const std::wstring& source);
    // Deletes the temporary copy and its folder.
    ~Package();
    Package(const Package&) = delete;
    Package& operator=(const Package&) = delete;

    bool empty() const { return entries_.empty(); }
    // Entry paths with '/' separators, in the archive's order.
    const std::vector<std::wstring>& entries() const { return entries_; }

    // Writes "Plugin/x" to pluginFolder/x and "Script/x" to scriptFolder/x, each file
    // complete or not at all. Throws on the first failure.
    void extract(const std::wstring& pluginFolder, const std::wstring& scriptFolder) const;

    // "Plugin/" or "Script/" followed by names that are neither empty, "." nor "..",
    // without '\' or control characters.
    static bool isValidEntryPath(const std::wstring& path);

private:
    std::string folder_; // the private temporary folder
    std::string copy_; // the copy of the archive inside it
    std::vector<std::wstring> entries_;
};

} // namespace Plugin
