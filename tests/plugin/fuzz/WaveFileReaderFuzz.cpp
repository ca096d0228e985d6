// libFuzzer target: any bytes as a WAVE file through the WAVE reader's parse and
// one-second reads, in turn and out of order. Refusals and read errors are fine;
// crashes, leaks and oversized allocations are not.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <string>

#include "foundation/StringHelper.h"
#include "media/AudioBlockBuffer.h"
#include "plugin/WaveFileReader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const std::string path = [] {
        const char* base = std::getenv("TMPDIR");
        return std::string(base && *base ? base : "/tmp") + "/vetrel2-fuzz-" + std::to_string(getpid()) + ".wav";
    }();
    static Plugin::WaveFileReader reader;
    if (FILE* file = std::fopen(path.c_str(), "wb")) {
        std::fwrite(data, 1, size, file);
        std::fclose(file);
    }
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
