// On the software renderer no two contexts are inside the driver at once: it searches
// every context's queued drawing when one binds or writes a resource, while the owners
// change those queues under no lock of its own. A call that slips past the lock lets that
// search follow a freed pointer (a render worker died so, rarely, in a whole-suite run).
#include "platform/gpu/GpuFixture.h"

#include "platform/gpu/DriverLock.h"
#include "platform/gpu/Fence.h"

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
            Fence::place()->wait();
            ready.set_value();
            go.get_future().wait();
            call.call(w);
            done = true;
            Fence::place()->wait();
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

// What a thread does while it waits for the rasteriser (or the compute threads) lets every
// other thread into the driver: the waiting thread holds it around the call, as an outer
// operation would, and the main thread must still get in before the call has returned.
TEST_F(DriverLockGpuTest, AThreadWaitingForTheRendererLetsOtherThreadsIntoTheDriver)
{
    // Many rounds of arithmetic per pixel, their count from a constant so that no compiler
    // folds them: a frame the rasteriser takes a good part of a second over.
    const char* slowPixels = R"(
cbuffer Work : register(b0) { uint rounds; };
Texture2D<float4> source : register(t0);
float4 main(float4 p : SV_Position) : SV_Target {
    float v = p.x * 0.001 + source.Load(int3(0, 0, 0)).g;
    for (uint i = 0; i < rounds; ++i) v = frac(v * 1.618 + 0.1234);
    return float4(v, 0, 0, 1);
})";
    auto slow = compile(slowPixels, ShaderStage::Pixel);
    auto slowCompute = compile(R"(
cbuffer Work : register(b0) { uint rounds; };
RWTexture2D<float4> image : register(u0);
[numthreads(8, 8, 1)]
void main(uint3 id : SV_DispatchThreadID) {
    float v = id.x * 0.001;
    for (uint i = 0; i < rounds; ++i) v = frac(v * 1.618 + 0.1234);
    image[id.xy] = float4(v, 0, 0, 1);
})",
        ShaderStage::Compute);
    constexpr uint32_t size = 512;
    const uint32_t rounds = 2000;
    struct Slow {
        std::shared_ptr<Texture> drawn;
        std::shared_ptr<Texture> other;
        std::vector<uint8_t> pixels;
    };
    // Queues a frame that keeps the rasteriser busy.
    const auto queueSlowFrame = [&](Slow& s) {
        auto& context = Context::current();
        context.setConstants(0, &rounds, sizeof rounds);
        context.setTexture(0, s.other);
        drawFullScreen(s.drawn, slow);
        context.setTexture(0, nullptr);
    };
    const struct {
        const char* name;
        bool slowFrameFirst;
        std::function<void(Slow&)> call;
    } calls[] = {
        { "wait for the frame", true, [](Slow&) { Fence::place()->wait(); } },
        { "read the frame back", true, [](Slow& s) { Context::current().read(s.drawn, s.pixels.data()); } },
        { "read the frame as 8-bit", true, [](Slow& s) { Context::current().readRgba8(s.drawn, s.pixels.data()); } },
        { "draw from the frame", true,
            [&](Slow& s) {
                Context::current().setTexture(0, s.drawn);
                drawFullScreen(s.other, slow);
                Context::current().setTexture(0, nullptr);
                Context::current().setRenderTarget(nullptr);
            } },
        { "run a compute pass", false,
            [&](Slow& s) {
                auto& context = Context::current();
                context.setConstants(0, &rounds, sizeof rounds);
                context.setComputeShader(slowCompute);
                context.setStorageImage(0, s.other);
                context.dispatch(size / 8, size / 8, 1);
                context.setStorageImage(0, nullptr);
            } },
    };
    for (const auto& call : calls) {
        std::promise<void> inside;
        std::atomic<bool> returned { false };
        std::thread thread([&] {
            Slow s;
            s.drawn = Texture::create({ size, size, Format::RGBA16F, true, false });
            s.other = Texture::create({ size, size, Format::RGBA16F, true, true });
            s.pixels.resize(size_t { size } * size * 8);
            Fence::place()->wait();
            if (call.slowFrameFirst)
                queueSlowFrame(s);
            {
                // Held around the call: only the call's own letting go lets another in.
                DriverLock::Scope held;
                inside.set_value();
                call.call(s);
                returned = true;
            }
            Context::current().setRenderTarget(nullptr);
            Fence::place()->wait();
        });
        inside.get_future().wait();
        {
            DriverLock::Scope driver;
            EXPECT_FALSE(returned) << call.name << " held the driver while it waited";
        }
        thread.join();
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
            Fence::place()->wait();
            ++finished;
        });
    }
    for (auto& thread : threads)
        thread.join();
    EXPECT_EQ(finished, 4);
}

} // namespace
