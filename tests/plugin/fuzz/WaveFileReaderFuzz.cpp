// libFuzzer target: any bytes as a WAVE file through the WAVE reader's parse and
// one-second reads, in turn and out of order. Refusals and read errors are fine;
// crashes, leaks and oversized allocations are not.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <string>

#include "foundation/StringHelper.h"
#include "media/AudioBlockBuffer.h"
#include "plugin/WaveFileReader.h"
#include "plugin/fuzz/ScratchFile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const std::string path = Fuzz::scratchName(".wav");
    static Plugin::WaveFileReader reader;
    Fuzz::writeScratch(path, data, size);
    try {
        const auto opened = reader.open(System::toWide(path), 0);
        if (!opened)
            return 0;
        for (const int second : { 0, 1, 2, 0, 7 }) {
            try {
                opened->readAudio(second);
            } catch (const std::exception&) {
            }
        }
    } catch (const std::exception&) {
    }
    return 0;
}
