// The EGL display without a window system and the root OpenGL 4.5 context whose
// share group holds every texture, buffer, sampler and shader of the process.
#pragma once

#include "platform/gpu/Capabilities.h"

#include <memory>
#include <mutex>
#include <string>

namespace Platform::Gpu {

class Context;

class Device : public std::enable_shared_from_this<Device> {
public:
    // The process's device, started on first use; throws GpuError when EGL or
    // OpenGL 4.5 core cannot be had.
    static std::shared_ptr<Device> get();

    ~Device();
    Device(const Device&) = delete;
    Device& operator=(const Device&) = delete;

    const Capabilities& capabilities() const { return caps_; }

    // A new context in the share group (one per thread; see Context::current).
    void* createSharedContext();
    void destroyContext(void* context);
    bool makeCurrent(void* context);

    // From here on the process ends: the driver's programs and contexts are no longer freed
    // one at a time as their owners let go of them but left to the end of the process,
    // which frees them at once: a software driver frees every compiled variant of every shader on its
    // own, seconds of work after a playback compiled many. The owners' own objects still
    // go as before, and so do the driver's pictures and buffers (plain memory, each freed
    // at once).
    static void beginProcessEnd();
    static bool processEnds();

private:
    Device();
    void start();
    void readCapabilities();

    void* display_ = nullptr;
    void* root_ = nullptr;
    std::mutex mutex_; // the share group's contexts are made and destroyed one at a time
    Capabilities caps_;
};

} // namespace Platform::Gpu
