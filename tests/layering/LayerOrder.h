// The layer order of the source folders, as src/CMakeLists.txt declares it.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace Layering {

// The folders of VETREL2_SOURCE_FOLDERS, lowest layer first. A folder may use its own
// layer and the ones declared before it, never one declared after it.
class LayerOrder {
public:
    explicit LayerOrder(std::vector<std::string> folders);

    // Reads the list from a src/CMakeLists.txt; throws std::runtime_error when the file
    // cannot be read or declares no list, so a renamed variable cannot pass silently.
    static LayerOrder read(const std::filesystem::path& cmakeLists);

    // The rank of the layer that holds a path relative to src/ (or its tests/ mirror):
    // the longest declared folder it lies in, so "plugin/sdk/x.h" belongs to "plugin".
    // Empty when no declared folder holds it.
    std::optional<size_t> rankOf(const std::string& relativePath) const;

    const std::string& folder(size_t rank) const { return folders_[rank]; }
    const std::vector<std::string>& folders() const { return folders_; }

private:
    std::vector<std::string> folders_;
};

} // namespace Layering
