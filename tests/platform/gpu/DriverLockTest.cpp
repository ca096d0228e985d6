// On the software renderer no two contexts are inside the driver at once: it searches
// every context's queued drawing when one binds or writes a resource, while the owners
// change those queues under no lock of its own. A call that slips past the lock lets that
// search follow a freed pointer (a render worker died so, rarely, in a whole-suite run).
#include "platform/gpu/GpuFixture.h"

#include "platform/gpu/DriverLock.h"

#include <atomic>
#include <chrono>
#include <functional>
#include <future>
#include <string>
#include <thread>
#include <vector>

using namespace Platform::Gpu;

namespace {

TEST(DriverLockTest, OnlyTheSoftwareRendererItselfTakesCallsOneAtATime)
{
    const struct {
        const char* renderer;
        bool serial;
    } cases[] = {
        { "llvmpipe (LLVM 15.0.6, 256 bits)", true },
        { "llvmpipe", true },
        { "zink (llvmpipe (LLVM 15.0.6, 256 bits))", false }, // another driver over it
        { "AMD Radeon RX 6600 (navi23, LLVM 15.0.6, DRM 3.49, 6.1.0)", false },
        { "Mesa Intel(R) UHD Graphics 620 (KBL GT2)", false },
        { "", false },
    };
    for (const auto& c : cases)
        EXPECT_EQ(DriverLock::needsSerialCalls(c.renderer), c.serial) << c.renderer;
}

class DriverLockGpuTest : public GpuTest::GpuFixture {
protected:
    void SetUp() override
    {
        GpuFixture::SetUp();
        if (IsSkipped())
            return;
        const auto& renderer = Device::get()->capabilities().renderer;
        // The device sets the lock from its own renderer before any context is made.
        ASSERT_EQ(DriverLock::serial(), DriverLock::needsSerialCalls(renderer)) << renderer;
        if (!DriverLock::serial())
            GTEST_SKIP() << "the driver " << renderer << " takes calls from several contexts at once";
    }
};

// What a second thread has ready before the driver is held: its own context and objects.
struct Worker {
    std::shared_ptr<Texture> texture;
    std::shared_ptr<Texture> other;
    std::shared_ptr<Buffer> buffer;
    std::vector<uint8_t> pixels;
};

TEST_F(DriverLockGpuTest, EveryCallOfAnotherThreadWaitsWhileTheDriverIsHeld)
{
    auto ps
        = compile("float4 main(float4 p : SV_Position) : SV_Target { return float4(1, 0, 0, 1); }", ShaderStage::Pixel);
    const float colour[4] = { 0, 1, 0, 1 };
    const struct {
        const char* name;
        std::function<void(Worker&)> call;
    } calls[] = {
        { "draw",
            [&](Worker& w) {
                drawFullScreen(w.texture, ps);
                Context::current().setRenderTarget(nullptr);
            } },
        { "clear", [&](Worker& w) { Context::current().clear(w.texture, colour); } },
        { "clear a rectangle", [&](Worker& w) { Context::current().clearRect(w.texture, colour, 0, 0, 8, 8); } },
        { "copy", [](Worker& w) { Context::current().copyTexture(w.other, w.texture); } },
        { "read", [](Worker& w) { Context::current().read(w.texture, w.pixels.data()); } },
        { "read as 8-bit", [](Worker& w) { Context::current().readRgba8(w.texture, w.pixels.data()); } },
        { "upload", [](Worker& w) { w.texture->upload(w.pixels.data()); } },
        { "make a texture",
            [](Worker&) {
                Texture::create({ 16, 16, Format::RGBA8, true, false });
            } },
        { "delete a texture", [](Worker& w) { w.other.reset(); } },
        { "write a buffer", [](Worker& w) { w.buffer->update(w.pixels.data(), 256); } },
        { "set constants", [](Worker& w) { Context::current().setConstants(0, w.pixels.data(), 256); } },
        { "fence a write", [](Worker& w) { w.texture->markWritten(Context::current()); } },
        { "flush", [](Worker&) { Context::current().flush(); } },
    };
    for (const auto& call : calls) {
        std::promise<void> ready, go;
        std::atomic<bool> done { false };
        std::thread thread([&] {
            Worker w;
            w.texture = target(32, 32);
            w.other = target(32, 32);
            w.buffer = Buffer::create(BufferKind::Uniform, 256);
            w.pixels.resize(32 * 32 * 8);
            Context::current().finish();
            ready.set_value();
            go.get_future().wait();
            call.call(w);
            done = true;
            Context::current().finish();
        });
        ready.get_future().wait();
        {
            DriverLock::Scope held;
            go.set_value();
            // Long enough for an unguarded call to end; a guarded one cannot end before the
            // scope does, however slow the machine.
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
            EXPECT_FALSE(done) << call.name << " went into the driver while another thread held it";
        }
        thread.join();
        EXPECT_TRUE(done) << call.name;
    }
}

TEST_F(DriverLockGpuTest, ThreadsLinkingOneShaderForADrawAllFinish)
{
    // The first draw into a mask links the pixel shader's variant while holding the driver;
    // a thread that links it as well must not hold the variant while it waits for the driver.
    auto ps = compile(
        "float4 main(float4 p : SV_Position) : SV_Target { return float4(0, 0, 0, 0.5); }", ShaderStage::Pixel);
    std::vector<std::thread> threads;
    std::atomic<int> finished { 0 };
    for (int i = 0; i < 4; ++i) {
        threads.emplace_back([&] {
            auto mask = target(16, 16, Format::A8);
            drawFullScreen(mask, ps);
            Context::current().setRenderTarget(nullptr);
            Context::current().finish();
            ++finished;
        });
    }
    for (auto& thread : threads)
        thread.join();
    EXPECT_EQ(finished, 4);
}

} // namespace
