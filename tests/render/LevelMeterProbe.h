// What LevelMeterTest reads of a meter: the hold's length in frames and the records
// waiting for their frame.
#pragma once

#include <cstddef>
#include <cstdint>
#include <mutex>

#include "render/LevelMeter.h"

namespace Render {

struct LevelMeterProbe {
    static int32_t holdLength(const LevelMeter& meter)
    {
        std::lock_guard lock(meter.mutex_);
        return meter.holdLength_;
    }
    static size_t queued(const LevelMeter& meter)
    {
        std::lock_guard lock(meter.mutex_);
        return meter.queue_.size();
    }
};

} // namespace Render
