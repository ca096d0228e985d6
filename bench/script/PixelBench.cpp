// A script writing every pixel of a 256 x 256 object with putpixel, then reading every
// pixel back with getpixel: runs per second, the queued writes applied at the run's end.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "GpuBench.h"
#include "effect/context/VideoContext.h"
#include "effect/script/ScriptResource.h"
#include "media/ResourceBuffer.h"
#include "platform/gpu/Fence.h"
#include "script/LuaJitScript.h"
#include "script/ScriptPluginInstance.h"

namespace {

void putpixel256(benchmark::State& state)
{
    if (!Bench::haveGpu(state))
        return;
    Plugin::LuaJitScript engine;
    auto script = std::make_shared<Effect::ScriptResource>();
    script->name = L"bench";
    script->text = "for y = 0, 255 do for x = 0, 255 do obj.putpixel(x, y, x * 256 + y, 1) end end\n"
                   "local sum = 0\n"
                   "for y = 0, 255 do for x = 0, 255 do sum = sum + obj.getpixel(x, y) end end\n";
    Effect::VideoContext context;
    std::vector<uint16_t> pixels(256 * 256 * 4, 0);
    for (auto _ : state) {
        auto image = std::make_unique<Media::ResourceBuffer>(256u, 256u, Media::PixelFormat::rgba16Float);
        image->createTexture2D(pixels.data(), 256 * 4 * sizeof(uint16_t));
        auto run = engine.createEffectInstance(nullptr, context, script, false);
        run->setResourceBuffer(std::move(image));
        run->executeEffect(script->text);
        run->takeResourceBuffer();
        Platform::Gpu::Fence::place()->wait();
    }
    Bench::countFrames(state);
}
BENCHMARK(putpixel256)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
