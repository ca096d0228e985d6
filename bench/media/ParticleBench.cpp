// Frames per second of the particle output at 1920 x 1080 with 10,000 particles of a
// 32 x 32 image in flight: the per-particle transforms on the CPU and the one draw.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "GpuBench.h"
#include "builtin/output/ParticleOutput.h"
#include "effect/context/VideoContext.h"
#include "media/RenderBuffer.h"
#include "media/ResourceBuffer.h"
#include "platform/gpu/Fence.h"

namespace {

void particles(benchmark::State& state)
{
    if (!Bench::haveGpu(state))
        return;
    Media::RenderBuffer target;
    target.createTexture2D(1920, 1080);
    // Opaque mid grey in half floats (0x3800 = 0.5, 0x3c00 = 1).
    std::vector<uint16_t> pixels(32 * 32 * 4, 0x3800);
    for (size_t i = 3; i < pixels.size(); i += 4)
        pixels[i] = 0x3c00;
    Media::ResourceBuffer image(32u, 32u, Media::PixelFormat::rgba16Float);
    image.createTexture2D(pixels.data(), 32 * 4 * sizeof(uint16_t));

    Effect::ParticleOutput output;
    output.rate.setValue(500, 0);
    output.speed.setValue(40, 0);
    output.spread.setValue(360, 0);
    output.rotationSpeed.setValue(1, 0);
    output.transparencySpeed.setValue(2, 0);
    Effect::ObjectFrames frames;
    frames.start = 0;
    frames.end = 3000;
    Effect::VideoContext context;
    context.object = &frames;
    context.sceneRate = 30;
    context.target = &target;
    context.drawRecord.target = &target;
    context.outputEffect = &output;
    int frame = 900; // 30 s in: 15,000 emitted, the newest 10,000 drawn
    for (auto _ : state) {
        context.time = frame;
        context.frame = frame++;
        target.clear({ 0, 0, 0, 0 });
        output.outputVideo(context, target, image);
        Platform::Gpu::Fence::place()->wait();
    }
    Bench::countFrames(state);
}
BENCHMARK(particles)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
