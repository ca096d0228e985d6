// Turns a pending OpenGL error into a GpuError naming the call.
#pragma once

namespace Platform::Gpu {

// Throws GpuError(call, error) when glGetError reports one; clears the queue.
void checkGl(const char* call);

} // namespace Platform::Gpu
