// A point in the renderer's queue: the commands the placing context had sent by then.
// Shared, so one thread can wait on it while another replaces it with a newer one; the
// sync object goes with the last holder.
#pragma once

#include <functional>
#include <memory>

namespace Platform::Gpu {

class Fence {
public:
    // Fences the calling thread's context's commands so far and sends them to the renderer.
    static std::shared_ptr<Fence> place();
    ~Fence();
    Fence(const Fence&) = delete;
    Fence& operator=(const Fence&) = delete;

    // Whether the renderer has done the fenced commands (does not wait).
    bool passed() const;
    // Waits on the calling thread until it has, with the driver let go meanwhile.
    void wait() const;
    // Orders the calling context's later commands after the fenced ones (on a GPU without
    // waiting here; on the software renderer by waiting, with the driver let go).
    void order() const;

private:
    explicit Fence(void* sync)
        : sync_(sync)
    {
    }

    void* sync_;
};

// Runs call holding the driver, once the renderer has done every command any context had
// sent it (waited for with the driver let go), trying a few times when other threads send
// more meanwhile. For a call that the software renderer makes wait for all queued drawing
// itself while it holds the driver: one that maps a texture for the processor (a read back,
// an upload, a copy or clear done on the calling thread).
void whenRendererIdle(const std::function<void()>& call);

} // namespace Platform::Gpu
