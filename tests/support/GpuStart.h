// Whether this machine's GPU device starts, asked the way the program starts it: get()
// throws, with the reason, when EGL or OpenGL 4.5 core cannot be had. The GPU tests' skip
// rule and the benchmarks ask it.
#pragma once

#include <exception>
#include <string>

#include "platform/gpu/Device.h"

namespace TestSupport {

// True when the device starts; otherwise false with the reason.
inline bool gpuAvailable(std::string& reason)
{
    try {
        Platform::Gpu::Device::get();
        return true;
    } catch (const std::exception& failure) {
        reason = failure.what();
        return false;
    }
}

} // namespace TestSupport
