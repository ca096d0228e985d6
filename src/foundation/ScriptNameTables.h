// Names of the object-script API: the load types of its load function and the blend
// mode names of its option setter.
#pragma once

#include <array>
#include <string>
#include <unordered_map>

namespace System::ScriptNames {

// The load types the script host binds to its loaders, in this order: "movie", "image",
// "text", "figure", "plane", "framebuffer", "tempbuffer", "layer", "before".
extern const std::array<const char*, 9> loadTypes;

// Blend codes by script name: 0..12 as the objects' blend modes, 20..23 the alpha
// modes that only scripts choose.
extern const std::unordered_map<std::string, int> blendModes;

} // namespace System::ScriptNames
