#include "layering/LayerOrder.h"

#include <fstream>
#include <sstream>
#include <stdexcept>

namespace Layering {

LayerOrder::LayerOrder(std::vector<std::string> folders)
    : folders_(std::move(folders))
{
}

LayerOrder LayerOrder::read(const std::filesystem::path& cmakeLists)
{
    std::ifstream in(cmakeLists);
    if (!in)
        throw std::runtime_error("cannot read " + cmakeLists.string());

    // Words of the file with # comments dropped, enough for a set() of plain names.
    std::ostringstream words;
    for (std::string line; std::getline(in, line);)
        words << line.substr(0, line.find('#')) << '\n';
    std::string text = words.str();
    const std::string opening = "set(VETREL2_SOURCE_FOLDERS";
    size_t start = text.find(opening);
    size_t end = start == std::string::npos ? start : text.find(')', start);
    if (end == std::string::npos)
        throw std::runtime_error(cmakeLists.string() + " declares no set(VETREL2_SOURCE_FOLDERS ...)");

    std::istringstream list(text.substr(start + opening.size(), end - start - opening.size()));
    std::vector<std::string> folders;
    for (std::string folder; list >> folder;)
        folders.push_back(folder);
    if (folders.empty())
        throw std::runtime_error(cmakeLists.string() + " declares an empty VETREL2_SOURCE_FOLDERS");
    return LayerOrder(std::move(folders));
}

std::optional<size_t> LayerOrder::rankOf(const std::string& relativePath) const
{
    std::optional<size_t> found;
    for (size_t rank = 0; rank < folders_.size(); ++rank) {
        const std::string& folder = folders_[rank];
        bool inside = relativePath.compare(0, folder.size(), folder) == 0
            && (relativePath.size() == folder.size() || relativePath[folder.size()] == '/');
        if (inside && (!found || folder.size() > folders_[*found].size()))
            found = rank;
    }
    return found;
}

} // namespace Layering
