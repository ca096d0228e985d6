/*
 * Turns a linker's list of sections into sorted, demangled C++ function names. Both list readers
 * share one loop, which hands each line to a parser and keeps the results that are not empty. A
 * dropped line is first cut down to its quoted section name, while a kept line already is one.
 * From there both take the same prefix stripping and demangling, so names from the two lists can
 * be compared as text.
 */
#include "census/LinkerDrops.h"

#include <cxxabi.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <stdexcept>

namespace Census {

std::string droppedFunction(const std::string& line)
{
    // "ld: removing unused section '.text._ZN4Room5drawnEv' in file 'libroom.a(Room.cpp.o)'"
    const std::string marker = "removing unused section '";
    const size_t start = line.find(marker);
    if (start == std::string::npos)
        return "";
    const size_t nameStart = start + marker.size();
    const size_t nameEnd = line.find('\'', nameStart);
    if (nameEnd == std::string::npos)
        return "";
    return sectionFunction(line.substr(nameStart, nameEnd - nameStart));
}

std::string sectionFunction(std::string section)
{
    // Code sections only; a function's cold, start-up and exit parts have sections of their own.
    bool code = false;
    // The bare .text. stands last because the others begin with it too: tried first, it would
    // leave unlikely._ZN1R4Room4drawEi, which fails the _Z test below and loses the function.
    for (const char* prefix : { ".text.unlikely.", ".text.hot.", ".text.startup.", ".text.exit.", ".text." })
        if (section.rfind(prefix, 0) == 0) {
            section.erase(0, std::string(prefix).size());
            code = true;
            break;
        }
    if (!code || section.rfind("_Z", 0) != 0)
        return "";
    int status = 0;
    // The demangler allocates its result with malloc, so free must release it.
    const std::unique_ptr<char, void (*)(void*)> demangled(
        abi::__cxa_demangle(section.c_str(), nullptr, nullptr, &status), std::free);
    return status == 0 && demangled ? std::string(demangled.get()) : "";
}

namespace {
std::vector<std::string> functionsOf(const std::filesystem::path& list, std::string (*read)(const std::string&))
{
    std::ifstream in(list);
    if (!in)
        throw std::runtime_error("cannot read " + list.string() + ": build the census's link first");
    std::vector<std::string> functions;
    for (std::string line; std::getline(in, line);) {
        std::string function = read(line);
        if (!function.empty())
            functions.push_back(std::move(function));
    }
    // unique removes only neighbours, hence the sort; a function's main and cold sections can give
    // one name twice.
    std::sort(functions.begin(), functions.end());
    functions.erase(std::unique(functions.begin(), functions.end()), functions.end());
    return functions;
}

std::string keptFunction(const std::string& line) { return sectionFunction(line); }
} // namespace

std::vector<std::string> droppedFunctions(const std::filesystem::path& list)
{
    return functionsOf(list, droppedFunction);
}

std::vector<std::string> keptFunctions(const std::filesystem::path& list) { return functionsOf(list, keptFunction); }

} // namespace Census
