// Finds the includes that point up the layer order, in src/ and its tests/ mirror.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "layering/LayerOrder.h"

namespace Layering {

struct BackwardInclude {
    std::string file; // relative to the tree's root, e.g. "src/foundation/Clipboard.cpp"
    int line = 0;
    std::string include; // as written between the quotes or brackets
    std::string fileLayer;
    std::string includedLayer;
    // The include reaches the GPU layer past media rather than up the order.
    bool pastMedia = false;
};

// Every C/C++ file under root/src and root/tests that lies in a declared folder is read;
// an include is resolved the way the compiler looks for it (next to the file for quoted
// names, else from the src/ and tests/ roots) and reported when its folder ranks above
// the file's, or when it is the GPU layer and the file's folder lies above media and is
// not one of the GPU users. Includes that reach no declared folder (system, Qt,
// tests/support) pass. The order and the GPU users come from root/src/CMakeLists.txt.
std::vector<BackwardInclude> findBackwardIncludes(const std::filesystem::path& root);

// One line for a report: where, what, and the two layers.
std::string describe(const BackwardInclude& found);

} // namespace Layering
