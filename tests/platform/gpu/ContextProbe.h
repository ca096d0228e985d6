// What tests read of a GPU context's bookkeeping: the calls that really reached GL, the
// render targets bound and the readbacks of every context.
#pragma once

#include <atomic>
#include <cstdint>

#include "platform/gpu/Context.h"

namespace Platform::Gpu {

struct ContextProbe {
    static const BindCounters& counters(const Context& context) { return context.counters_; }
    static int renderTargetCount(const Context& context) { return context.targetCount_; }
    static uint64_t readbackCount() { return Context::readbacks_.load(std::memory_order_relaxed); }
};

} // namespace Platform::Gpu
