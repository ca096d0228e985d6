// Contents of the script API name tables.
#include "foundation/ScriptNameTables.h"

namespace System::ScriptNames {

// Removing a name without lowering the 9 still compiles and leaves a null pointer at the end.
const std::array<const char*, 9> loadTypes { "movie", "image", "text", "figure", "plane", "framebuffer", "tempbuffer",
    "layer", "before" };

// Codes 13 to 19 have no name. The map is const, so look names up with find or at.
const std::unordered_map<std::string, int> blendModes { { "none", 0 }, { "add", 1 }, { "sub", 2 }, { "mul", 3 },
    { "screen", 4 }, { "overlay", 5 }, { "light", 6 }, { "dark", 7 }, { "brightness", 8 }, { "chroma", 9 },
    { "shadow", 10 }, { "light_dark", 11 }, { "diff", 12 }, { "alpha_add", 20 }, { "alpha_add2", 21 },
    { "alpha_max", 22 }, { "alpha_sub", 23 } };

} // namespace System::ScriptNames
