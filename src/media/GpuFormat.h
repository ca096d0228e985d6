// How the media back end's pixel formats are kept on the GPU layer, and how the
// layer's failures become the system's exceptions.
#pragma once

#include "media/PixelFormat.h"
#include "platform/gpu/Format.h"
#include "platform/gpu/GpuError.h"

namespace Media {

// The GPU layer's format for a pixel format; Unknown when the GPU has no such format.
// Both 4:2:2 forms (the packed bytes and the texels the GPU reads) map to YUY2.
Platform::Gpu::Format toGpuFormat(PixelFormat format);

// Throws the system's exception naming the layer's failing call and the place;
// callName, when given, names the failing call instead (the operation it stands for).
[[noreturn]] void rethrowGpuError(
    const Platform::Gpu::GpuError& error, const char* place, const char* callName = nullptr);

// Runs a call of the GPU layer, reporting its failure as the system's exception at place.
template <typename Call> decltype(auto) gpuCall(const char* place, Call&& call)
{
    try {
        return call();
    } catch (const Platform::Gpu::GpuError& error) {
        rethrowGpuError(error, place);
    }
}

// The same, reporting the failure as one of the named call.
template <typename Call> decltype(auto) gpuCall(const char* place, const char* callName, Call&& call)
{
    try {
        return call();
    } catch (const Platform::Gpu::GpuError& error) {
        rethrowGpuError(error, place, callName);
    }
}

} // namespace Media
