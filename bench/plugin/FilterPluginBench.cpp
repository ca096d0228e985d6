// A filter plug-in's cost per 1920 × 1080 frame against the same work done by a built-in
// shader, in the same run: the example plug-in that inverts colours reads the image as
// 8-bit RGBA (read_image), inverts it on the CPU and hands it back (write_image); the
// built-in 反転 with luma and hue inverted does the same inversion in one GPU pass.
// Both start from the same picture in the working format and run until the GPU is done.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "BenchMain.h"
#include "FiveLayerScene.h"
#include "GpuOrSkip.h"
#include "HalfFloat.h"
#include "builtin/basic/BasicInvert.h"
#include "effect/context/VideoContext.h"
#include "foundation/StringHelper.h"
#include "media/ResourceBuffer.h"
#include "platform/gpu/Context.h"
#include "platform/gpu/Fence.h"
#include "plugin/FilterPlugin.h"
#include "plugin/FilterPluginEffect.h"

namespace {

constexpr int width = 1920, height = 1080;

using Bench::toHalf;

// An opaque picture with every channel varying, in the working format.
std::unique_ptr<Media::ResourceBuffer> picture()
{
    std::vector<uint16_t> halves;
    halves.reserve(size_t { width } * height * 4);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            for (float channel : { x / float(width), y / float(height), ((x + y) % 256) / 255.0f, 1.0f })
                halves.push_back(toHalf(channel));
    auto source = std::make_unique<Media::ResourceBuffer>(width, height);
    source->createTexture2D(halves.data(), width * 8);
    return source;
}

// One frame of an effect on the picture, until the GPU has drawn it; its seconds.
double oneFrame(Effect::EffectBase& effect, Effect::VideoContext& context, const Media::ResourceBuffer& source)
{
    const auto start = std::chrono::steady_clock::now();
    auto result = effect.filterVideo(context, source.share());
    Platform::Gpu::Fence::place()->wait();
    benchmark::DoNotOptimize(result);
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void pluginAgainstShader(benchmark::State& state)
{
    if (!Bench::gpuOrSkip(state))
        return;
    static Bench::GpuServices gpu;
    const auto source = picture();
    auto plugin = std::make_shared<Plugin::FilterPlugin>(System::toWide(VETREL2_INVERT_PLUGIN));
    Plugin::FilterPluginEffect viaPlugin(plugin);
    Effect::BasicInvert builtIn;
    builtIn.invertLuma.value = 1;
    builtIn.invertHue.value = 1;
    Effect::ObjectFrames frames;
    frames.end = 99;
    Effect::VideoContext context;
    context.object = &frames;
    context.sceneWidth = width;
    context.sceneHeight = height;
    // First use of each (shaders compiled, buffers made), and a check that both do the same work.
    std::vector<uint8_t> byPlugin(size_t { width } * height * 4), byShader(byPlugin.size());
    auto& gl = Platform::Gpu::Context::current();
    gl.readRgba8(viaPlugin.filterVideo(context, source->share())->getTexture(), byPlugin.data());
    gl.readRgba8(builtIn.filterVideo(context, source->share())->getTexture(), byShader.data());
    int largest = 0;
    for (size_t i = 0; i < byPlugin.size(); ++i)
        largest = std::max(largest, std::abs(int { byPlugin[i] } - int { byShader[i] }));
    std::printf("largest difference between the two results: %d of 255\n", largest);
    double pluginSeconds = 0, shaderSeconds = 0;
    for (auto _ : state) {
        pluginSeconds += oneFrame(viaPlugin, context, *source);
        shaderSeconds += oneFrame(builtIn, context, *source);
    }
    const double pluginFps = static_cast<double>(state.iterations()) / pluginSeconds;
    const double shaderFps = static_cast<double>(state.iterations()) / shaderSeconds;
    state.counters["plugin_fps"] = pluginFps;
    state.counters["shader_fps"] = shaderFps;
    state.counters["ratio"] = pluginFps / shaderFps;
    std::printf("invert 1920x1080: plug-in (read_image + write_image) %7.1f fps, built-in shader %7.1f fps, "
                "plug-in/shader %.3fx (%.2f ms against %.2f ms a frame)\n",
        pluginFps, shaderFps, pluginFps / shaderFps, 1000 / pluginFps, 1000 / shaderFps);
}

} // namespace

int main(int argc, char** argv)
{
    benchmark::RegisterBenchmark("filter plug-in / built-in shader", pluginAgainstShader)
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime()
        ->Iterations(30);
    return Bench::runBenchmarks(argc, argv);
}
