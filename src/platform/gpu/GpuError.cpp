// The error of the GPU layer.
#include "platform/gpu/GpuError.h"

namespace Platform::Gpu {

GpuError::GpuError(std::string call, int code, std::string text)
    : std::runtime_error(call + " failed: " + text)
    , call_(std::move(call))
    , code_(code)
    , text_(std::move(text))
{
}

CompileError::CompileError(std::string message)
    : GpuError("compile", -1, std::move(message))
{
}

} // namespace Platform::Gpu
