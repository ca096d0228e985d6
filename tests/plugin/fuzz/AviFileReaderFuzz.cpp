// libFuzzer target: any bytes as an AVI file through the AVI reader's parse, a few frame
// reads (in an order that makes the decoder both continue and restart) and audio reads.
// Refusals and read errors are fine; crashes, leaks and oversized allocations are not.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <string>

#include "foundation/StringHelper.h"
#include "media/AudioBlockBuffer.h"
#include "media/ImageBuffer.h"
#include "plugin/AviFileReader.h"
#include "plugin/fuzz/ScratchFile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const std::string path = Fuzz::scratchName(".avi");
    static Plugin::AviFileReader reader;
    Fuzz::writeScratch(path, data, size);
    try {
        const auto opened = reader.open(System::toWide(path), 0);
        if (!opened)
            return 0;
        for (const int frame : { 0, 1, 2, opened->frameCount - 1, 1 }) {
            try {
                const auto image = opened->readVideo(frame);
                if (image && (image->width != uint32_t(opened->width) || image->height != uint32_t(opened->height)))
                    __builtin_trap();
            } catch (const std::exception&) {
            }
        }
        for (const int second : { 0, 1, 0, 5 }) {
            try {
                opened->readAudio(second);
            } catch (const std::exception&) {
            }
        }
    } catch (const std::exception&) {
        // A refused file is an expected outcome.
    }
    return 0;
}
