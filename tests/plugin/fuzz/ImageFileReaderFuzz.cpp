// libFuzzer target: any bytes as a BMP or TGA file (the first byte picks which) through
// the uncompressed image reader's open and frame read. Errors are fine; crashes,
// leaks and oversized allocations are not.
#include <cstdint>
#include <cstdio>
#include <exception>
#include <string>

#include "foundation/StringHelper.h"
#include "media/ImageBuffer.h"
#include "plugin/ImageFileReader.h"
#include "plugin/fuzz/ScratchFile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1)
        return 0;
    static const std::string bmp = Fuzz::scratchName(".bmp");
    static const std::string tga = Fuzz::scratchName(".tga");
    static Plugin::ImageFileReader reader;
    const std::string& path = (data[0] & 1) ? tga : bmp;
    Fuzz::writeScratch(path, data + 1, size - 1);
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
