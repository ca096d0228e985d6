// How many render workers the editor makes: the setting, or what the cores the process may
// use and its renderer allow.
#include <gtest/gtest.h>

#include <string>

#include <sched.h>

#include "foundation/IniFile.h"
#include "media/MediaGpuFixture.h"
#include "platform/gpu/Device.h"
#include "render/RenderWorkerPool.h"

namespace {

// Restricts the calling thread to the first count cores it may use, for the test's lifetime.
class PinnedThread {
public:
    explicit PinnedThread(int count)
    {
        CPU_ZERO(&saved_);
        valid_ = sched_getaffinity(0, sizeof saved_, &saved_) == 0;
        cpu_set_t fewer;
        CPU_ZERO(&fewer);
        int kept = 0;
        for (int cpu = 0; cpu < CPU_SETSIZE && kept < count; ++cpu)
            if (CPU_ISSET(cpu, &saved_)) {
                CPU_SET(cpu, &fewer);
                ++kept;
            }
        valid_ = valid_ && kept == count && sched_setaffinity(0, sizeof fewer, &fewer) == 0;
    }
    ~PinnedThread() { sched_setaffinity(0, sizeof saved_, &saved_); }
    bool valid() const { return valid_; }

private:
    cpu_set_t saved_;
    bool valid_ = false;
};

// The count read from a system.conf with VideoRenderWorkers at the value (none: no such key).
int countFor(const char* workers)
{
    System::IniFile file;
    if (workers)
        file.loadText(std::string("[Config]\nVideoRenderWorkers=") + workers + "\n");
    return Render::RenderWorkerPool::readWorkerCount(file);
}

TEST(RenderWorkerCountTest, FollowsTheCoresTheProcessMayUse)
{
    for (const int cores : { 1, 2, 4, 8 }) {
        SCOPED_TRACE(cores);
        PinnedThread pinned(cores);
        if (!pinned.valid())
            continue; // a machine of fewer cores
        EXPECT_EQ(Render::RenderWorkerPool::usableCores(), static_cast<unsigned>(cores));
        for (const char* value : { static_cast<const char*>(nullptr), "0", "many" })
            EXPECT_EQ(countFor(value),
                Render::RenderWorkerPool::workersFor(
                    static_cast<unsigned>(cores), Render::RenderWorkerPool::rendererInUse()));
        // A count the user set holds whatever the cores.
        EXPECT_EQ(countFor("3"), 3);
        EXPECT_EQ(countFor("99"), Render::RenderWorkerPool::maxWorkers);
    }
}

// A GPU gets half the cores, one to four; a software renderer, which spreads each pass over
// every core itself, one or two.
TEST(RenderWorkerCountTest, FollowsTheCoresAndTheRenderer)
{
    const char* gpu = "a graphics card (its driver, DRM 3.49)";
    const char* llvmpipe = "llvmpipe (LLVM 15.0.6, 256 bits)";
    const char* softpipe = "softpipe";
    const char* forwarded = "zink Vulkan 1.3(llvmpipe (LLVM 15.0.6, 256 bits) (MESA_LLVMPIPE))";
    const struct {
        unsigned cores;
        const char* renderer;
        int workers;
    } cases[] = {
        { 0, gpu, 1 },
        { 1, gpu, 1 },
        { 2, gpu, 1 },
        { 3, gpu, 1 },
        { 4, gpu, 2 },
        { 7, gpu, 3 },
        { 8, gpu, 4 },
        { 64, gpu, 4 },
        { 0, "", 1 }, // no GPU service started: taken for a GPU
        { 8, "", 4 },
        { 0, llvmpipe, 1 },
        { 1, llvmpipe, 1 },
        { 2, llvmpipe, 1 },
        { 3, llvmpipe, 1 },
        { 4, llvmpipe, 2 },
        { 8, llvmpipe, 2 },
        { 64, llvmpipe, 2 },
        { 2, softpipe, 1 },
        { 8, softpipe, 2 },
        { 8, forwarded, 2 },
    };
    for (const auto& c : cases)
        EXPECT_EQ(Render::RenderWorkerPool::workersFor(c.cores, c.renderer), c.workers)
            << c.cores << " cores, " << c.renderer;
}

// With the GPU service running, as in the program, the default follows the renderer it
// draws with: on Mesa's software renderer (this machine's, without a graphics card) one
// or two workers, not half the cores.
class RenderWorkerCountGpuTest : public MediaTest::MediaGpuFixture {
protected:
    bool needsShaderSet() const override { return false; }
};

TEST_F(RenderWorkerCountGpuTest, TheDefaultFollowsTheRendererTheProgramDrawsWith)
{
    const std::string renderer = service().device->capabilities().renderer;
    ASSERT_FALSE(renderer.empty());
    EXPECT_EQ(Render::RenderWorkerPool::rendererInUse(), renderer);
    const int count = countFor(nullptr);
    EXPECT_EQ(count, Render::RenderWorkerPool::workersFor(Render::RenderWorkerPool::usableCores(), renderer));
    if (Render::RenderWorkerPool::isSoftwareRenderer(renderer)) {
        EXPECT_LE(count, 2) << renderer;
    }
}

} // namespace
