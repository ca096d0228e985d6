/*
 * Looks for #include lines that break the layer order read from src/CMakeLists.txt, and words each
 * one as a line of a report. The C++ files below src and tests are collected, sorted and read line
 * by line. Both the file and what it includes are turned into a path below those roots, which
 * gives the ranks to compare. Files and includes that have no rank are passed over.
 */
#include "layering/IncludeCheck.h"

#include <algorithm>
#include <fstream>
#include <optional>
#include <regex>

namespace Layering {
namespace {
namespace fs = std::filesystem;

bool isCppFile(const fs::path& path)
{
    static const std::vector<std::string> extensions = { ".h", ".hpp", ".c", ".cc", ".cpp", ".inl" };
    return std::find(extensions.begin(), extensions.end(), path.extension().string()) != extensions.end();
}

// The path below src/ or tests/ of a file in the tree; empty for anything else.
std::string belowRoots(const fs::path& root, const fs::path& file)
{
    // Both paths are normalised first, so a .. cannot hide the real folder:
    // src/foundation/../platform/X.h gives platform/X.h.
    std::string relative = file.lexically_normal().lexically_relative(root.lexically_normal()).generic_string();
    for (const char* top : { "src/", "tests/" })
        if (relative.rfind(top, 0) == 0)
            return relative.substr(std::string(top).size());
    return {};
}

// Where a quoted include is found: next to the including file if it exists there,
// otherwise below the include roots, which is all the rank needs.
std::string includedPath(const fs::path& root, const fs::path& file, const std::string& name, bool quoted)
{
    if (quoted) {
        fs::path beside = file.parent_path() / name;
        if (fs::exists(beside))
            return belowRoots(root, beside);
    }
    return fs::path(name).lexically_normal().generic_string();
}

void checkFile(const fs::path& root, const fs::path& file, const LayerOrder& order, std::vector<BackwardInclude>& found)
{
    std::optional<size_t> fileRank = order.rankOf(belowRoots(root, file));
    if (!fileRank)
        return;
    // Group 1 is the opening quote or bracket, group 2 the name. The # must come first on the
    // line, so an include behind // does not match; #if is not evaluated, so includes in all
    // branches count.
    static const std::regex includeLine(R"(^\s*#\s*include\s*([<"])([^>"]+)[>"])");
    std::ifstream in(file);
    int number = 0;
    for (std::string line; std::getline(in, line);) {
        ++number;
        std::smatch match;
        if (!std::regex_search(line, match, includeLine))
            continue;
        std::string name = match[2];
        std::optional<size_t> rank = order.rankOf(includedPath(root, file, name, match[1] == "\""));
        // The last field tells two kinds of refusal apart: with file rank 5, a refused include of
        // rank 3 gives true and one of rank 7 gives false, and describe words them differently.
        if (rank && !order.mayInclude(*fileRank, *rank))
            found.push_back({ file.lexically_relative(root).generic_string(), number, name, order.folder(*fileRank),
                order.folder(*rank), *rank <= *fileRank });
    }
}
} // namespace

std::vector<BackwardInclude> findBackwardIncludes(const fs::path& root)
{
    LayerOrder order = LayerOrder::read(root / "src" / "CMakeLists.txt");
    std::vector<fs::path> files;
    for (const char* top : { "src", "tests" }) {
        // recursive_directory_iterator throws on a folder that does not exist, so a missing root
        // is skipped.
        if (!fs::is_directory(root / top))
            continue;
        for (const auto& entry : fs::recursive_directory_iterator(root / top))
            if (entry.is_regular_file() && isCppFile(entry.path()))
                files.push_back(entry.path());
    }
    // Sorted so a report lists the same lines in the same order on every machine.
    std::sort(files.begin(), files.end());
    std::vector<BackwardInclude> found;
    for (const auto& file : files)
        checkFile(root, file, order, found);
    return found;
}

std::string describe(const BackwardInclude& found)
{
    const std::string where = found.file + ":" + std::to_string(found.line) + ": includes \"" + found.include + "\" of "
        + found.includedLayer;
    if (found.pastMedia)
        return where + ", which " + found.fileLayer + " reaches only through media";
    return where + ", a layer above " + found.fileLayer;
}

} // namespace Layering
