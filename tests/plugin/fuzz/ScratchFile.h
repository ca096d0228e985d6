// The readers' fuzz targets hand the fuzzer's bytes over as a file, since the readers open
// only files: one file of this process a file ending, in the temporary folder.
#pragma once

#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace Fuzz {

inline std::string scratchName(const char* ending)
{
    const char* base = std::getenv("TMPDIR");
    return std::string(base && *base ? base : "/tmp") + "/vetrel2-fuzz-" + std::to_string(getpid()) + ending;
}

inline void writeScratch(const std::string& path, const uint8_t* data, size_t size)
{
    if (FILE* file = std::fopen(path.c_str(), "wb")) {
        std::fwrite(data, 1, size, file);
        std::fclose(file);
    }
}

} // namespace Fuzz
