// What the export tests read of an export run that the program keeps to itself.
#pragma once

#include <cstdint>

#include "plugin/OutputFile.h"

namespace Plugin {

struct OutputFileProbe {
    // The audio frames queued ahead, as the writer set it (at least 1).
    static int32_t audioLookAhead(const OutputFile& file) { return file.audioLookAhead_; }
};

} // namespace Plugin
