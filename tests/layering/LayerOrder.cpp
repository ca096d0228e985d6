/*
 * Turns the folder lists of a CMake file into ranks and answers from them which folder may include
 * which. read() strips comments, extracts the two lists and builds the object; a path is then
 * mapped to a rank by rankOf(), and two ranks are judged by mayInclude(). A rank is an index into
 * folders_, so ranks are comparable only within one LayerOrder.
 */
#include "layering/LayerOrder.h"

#include <algorithm>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace Layering {

namespace {
// The plain names of a set(name ...) in text; none when the text has no such set().
std::optional<std::vector<std::string>> listNamed(const std::string& text, const std::string& name)
{
    const std::string opening = "set(" + name;
    size_t start = text.find(opening);
    // A missing set( makes end npos as well, so the one test below covers both a missing opening
    // and a missing closing bracket.
    size_t end = start == std::string::npos ? start : text.find(')', start);
    if (end == std::string::npos)
        return std::nullopt;
    std::istringstream list(text.substr(start + opening.size(), end - start - opening.size()));
    std::vector<std::string> names;
    for (std::string folder; list >> folder;)
        names.push_back(folder);
    return names;
}
} // namespace

// The ranks are looked up in folders_, which must therefore stay declared before them in the
// class: members are initialised in declaration order.
LayerOrder::LayerOrder(std::vector<std::string> folders, std::vector<std::string> gpuUsersAboveMedia)
    : folders_(std::move(folders))
    , gpuUsersAboveMedia_(std::move(gpuUsersAboveMedia))
    , gpuRank_(declaredRank("platform/gpu"))
    , mediaRank_(declaredRank("media"))
{
}

LayerOrder LayerOrder::read(const std::filesystem::path& cmakeLists)
{
    std::ifstream in(cmakeLists);
    if (!in)
        throw std::runtime_error("cannot read " + cmakeLists.string());

    // Words of the file with # comments dropped, enough for a set() of plain names.
    std::ostringstream words;
    // Comments go first because a ')' inside one would end the list early. Without a '#', find()
    // gives npos and substr() keeps the whole line.
    for (std::string line; std::getline(in, line);)
        words << line.substr(0, line.find('#')) << '\n';
    const std::string text = words.str();
    std::optional<std::vector<std::string>> folders = listNamed(text, "VETREL2_SOURCE_FOLDERS");
    if (!folders)
        throw std::runtime_error(cmakeLists.string() + " declares no set(VETREL2_SOURCE_FOLDERS ...)");
    if (folders->empty())
        throw std::runtime_error(cmakeLists.string() + " declares an empty VETREL2_SOURCE_FOLDERS");
    return LayerOrder(
        std::move(*folders), listNamed(text, "VETREL2_GPU_USERS_ABOVE_MEDIA").value_or(std::vector<std::string> {}));
}

std::optional<size_t> LayerOrder::declaredRank(const std::string& folder) const
{
    const auto found = std::find(folders_.begin(), folders_.end(), folder);
    return found == folders_.end() ? std::nullopt
                                   : std::optional<size_t>(static_cast<size_t>(found - folders_.begin()));
}

bool LayerOrder::mayInclude(size_t fileRank, size_t rank) const
{
    if (rank > fileRank)
        return false;
    // An empty gpuRank_ equals no rank, so an order without platform/gpu or without media falls
    // back to rank alone.
    if (rank != gpuRank_ || !mediaRank_ || fileRank <= *mediaRank_)
        return true;
    const std::string& fileFolder = folders_[fileRank];
    return std::find(gpuUsersAboveMedia_.begin(), gpuUsersAboveMedia_.end(), fileFolder) != gpuUsersAboveMedia_.end();
}

std::optional<size_t> LayerOrder::rankOf(const std::string& relativePath) const
{
    std::optional<size_t> found;
    for (size_t rank = 0; rank < folders_.size(); ++rank) {
        const std::string& folder = folders_[rank];
        // The next character must be a slash, so "editor/E.h" is not inside "edit". A path shorter
        // than the folder compares unequal.
        bool inside = relativePath.compare(0, folder.size(), folder) == 0
            && (relativePath.size() == folder.size() || relativePath[folder.size()] == '/');
        if (inside && (!found || folder.size() > folders_[*found].size()))
            found = rank;
    }
    return found;
}

} // namespace Layering
