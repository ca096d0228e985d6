// libFuzzer target: any bytes as a BMP or TGA file (the first byte picks which) through
// the uncompressed image reader's open and frame read. Errors are fine; crashes,
// leaks and oversized allocations are not.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <exception>
#include <string>

#include "foundation/StringHelper.h"
#include "media/ImageBuffer.h"
#include "plugin/ImageFileReader.h"

namespace {

std::string scratchName(const char* extension)
{
    const char* base = std::getenv("TMPDIR");
    return std::string(base && *base ? base : "/tmp") + "/vetrel2-fuzz-" + std::to_string(getpid()) + extension;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1)
        return 0;
    static const std::string bmp = scratchName(".bmp");
    static const std::string tga = scratchName(".tga");
    static Plugin::ImageFileReader reader;
    const std::string& path = (data[0] & 1) ? tga : bmp;
    if (FILE* file = std::fopen(path.c_str(), "wb")) {
        std::fwrite(data + 1, 1, size - 1, file);
        std::fclose(file);
    }
    try {
        if (auto opened = reader.open(System::toWide(path), 0)) {
            auto image = opened->readVideo(0);
            if (image && (image->width != uint32_t(opened->width) || image->height != uint32_t(opened->height)))
                __builtin_trap();
        }
    } catch (const std::exception&) {
        // A refused or unreadable file is an expected outcome.
    }
    return 0;
}
