// The layer order of the source folders, as src/CMakeLists.txt declares it.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace Layering {

// The folders of VETREL2_SOURCE_FOLDERS, lowest layer first. A folder may use its own
// layer and the ones declared before it, never one declared after it. The GPU layer
// (platform/gpu) is the exception: the folders above media reach it through media,
// except those of VETREL2_GPU_USERS_ABOVE_MEDIA.
class LayerOrder {
public:
    explicit LayerOrder(std::vector<std::string> folders, std::vector<std::string> gpuUsersAboveMedia = {});

    // Reads the lists from a src/CMakeLists.txt; throws std::runtime_error when the file
    // cannot be read or declares no folder list, so a renamed variable cannot pass
    // silently. Without a list of GPU users no folder above media is one.
    static LayerOrder read(const std::filesystem::path& cmakeLists);

    // The rank of the layer that holds a path relative to src/ (or its tests/ mirror):
    // the longest declared folder it lies in, so "plugin/sdk/x.h" belongs to "plugin".
    // Empty when no declared folder holds it.
    std::optional<size_t> rankOf(const std::string& relativePath) const;

    const std::string& folder(size_t rank) const { return folders_[rank]; }
    const std::vector<std::string>& folders() const { return folders_; }

    // Whether a file of the layer at fileRank may include one of the layer at rank: the
    // layer order alone, except that above media only the listed GPU users reach the GPU layer.
    bool mayInclude(size_t fileRank, size_t rank) const;

private:
    std::optional<size_t> declaredRank(const std::string& folder) const;

    std::vector<std::string> folders_;
    std::vector<std::string> gpuUsersAboveMedia_;
    std::optional<size_t> gpuRank_;
    std::optional<size_t> mediaRank_;
};

} // namespace Layering
