// The functions a link with --gc-sections dropped, as its --print-gc-sections lines list them.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace Census {

// The demangled names of the functions in the dropped code sections of the list, each once,
// sorted; throws std::runtime_error when the list cannot be read (a census without it would
// pass for the wrong reason).
std::vector<std::string> droppedFunctions(const std::filesystem::path& list);

// The demangled names of the functions in the code sections of a list of kept sections,
// one section name a line (the linker's map, see collect-unreached.sh), each once, sorted.
std::vector<std::string> keptFunctions(const std::filesystem::path& list);

// One line of such a list: the function whose section it drops, demangled; empty for a
// section of data or of no C++ function.
std::string droppedFunction(const std::string& line);

// The function of a code section (".text._ZN4Room5drawnEv"), demangled; empty for any other.
std::string sectionFunction(std::string section);

} // namespace Census
