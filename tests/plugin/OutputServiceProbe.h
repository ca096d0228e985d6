// What the tests read of the output service that the program keeps to itself.
#pragma once

#include <memory>

#include "plugin/OutputService.h"

namespace Plugin {

struct OutputServiceProbe {
    // The export running; empty between exports.
    static const std::shared_ptr<OutputFile>& current(const OutputService& service) { return service.current_; }
};

} // namespace Plugin
