// The box blur of the effect list on a 1920 × 1080 frame at radius 4 and 16, next to
// ffmpeg's boxblur at the same radius on the same frame, with the ratio of the rates.
// Ours blurs the working format (16-bit floats) with two box passes per axis, the
// edges repeated; ffmpeg blurs 8-bit planes with the same kernel, two box passes of the
// same radius per axis (boxblur=r:2 on every plane). ffmpeg reads the frame as raw planes from a file looped
// in memory, and its rate is taken from two runs of different lengths so start-up does
// not count.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "GpuBench.h"
#include "PeerRun.h"
#include "SyntheticFrame.h"
#include "builtin/blur/BokashiFilter.h"
#include "media/ImageBuffer.h"
#include "media/ResourceBuffer.h"
#include "platform/gpu/Context.h"

namespace {

constexpr uint32_t frameWidth = 1920;
constexpr uint32_t frameHeight = 1080;

// A frame with detail everywhere: gradients, a pattern and a soft alpha.
uint8_t channel(uint32_t x, uint32_t y, int c)
{
    switch (c) {
    case 0:
        return uint8_t(x * 255 / frameWidth);
    case 1:
        return uint8_t(y * 255 / frameHeight);
    case 2:
        return uint8_t(((x / 8) ^ (y / 8)) * 37);
    default:
        return uint8_t(192 + (x + y) % 64);
    }
}

std::unique_ptr<Media::ResourceBuffer> frame() { return Bench::syntheticFrame(frameWidth, frameHeight, channel); }

// The same frame as ffmpeg's planar G, B, R, A.
std::filesystem::path writePlanarFrame()
{
    return Bench::writePlanarFrame("vetrel2-boxblur-frame.gbrap", frameWidth, frameHeight, channel);
}

Bench::FrameFigures ffmpegBoxBlur(int radius)
{
    static std::map<int, Bench::FrameFigures> measured;
    if (auto found = measured.find(radius); found != measured.end())
        return found->second;
    static const std::filesystem::path input = writePlanarFrame();
    const std::string r = std::to_string(radius);
    const auto command = [&](int frames) {
        return std::vector<std::string> { "ffmpeg", "-hide_banner", "-nostdin", "-loglevel", "error", "-stream_loop",
            "-1", "-f", "rawvideo", "-pix_fmt", "gbrap", "-s",
            std::to_string(frameWidth) + "x" + std::to_string(frameHeight), "-framerate", "30", "-i", input.string(),
            "-vf",
            "boxblur=luma_radius=" + r + ":luma_power=2:chroma_radius=" + r + ":chroma_power=2:alpha_radius=" + r
                + ":alpha_power=2",
            "-frames:v", std::to_string(frames), "-f", "null", "-" };
    };
    return measured[radius] = Bench::measurePeer(command, 10, 130);
}

// The box blur as the effect runs it, edges repeated so the frame keeps its size.
void boxBlur(benchmark::State& state)
{
    if (!Bench::haveGpu(state))
        return;
    const auto radius = int(state.range(0));
    Effect::BokashiFilter filter;
    filter.createCommonResource();
    const auto source = frame();
    auto& context = Platform::Gpu::Context::current();
    // The blur's own time, for the ratio (the benchmark's rate counters are only
    // worked out when it reports).
    std::chrono::steady_clock::duration blurring {};
    // Once untimed: the first blur compiles the programs it runs.
    filter.blur(source->clone(), radius, 0, Effect::BokashiFilter::edgeClamp);
    context.finish();
    for (auto _ : state) {
        state.PauseTiming();
        auto image = source->clone();
        context.finish();
        state.ResumeTiming();
        const auto start = std::chrono::steady_clock::now();
        image = filter.blur(std::move(image), radius, 0, Effect::BokashiFilter::edgeClamp);
        context.finish();
        blurring += std::chrono::steady_clock::now() - start;
    }
    Bench::countFrames(state);
    const Bench::FrameFigures peer = ffmpegBoxBlur(radius);
    if (peer.valid) {
        const double ours = double(state.iterations()) / std::chrono::duration<double>(blurring).count();
        state.counters["ffmpeg_fps"] = peer.fps;
        state.counters["ffmpeg_cpu_ms"] = peer.cpuMsPerFrame;
        state.counters["ratio"] = ours / peer.fps;
        std::printf("box blur radius %d: vetrel2 %.1f fps, ffmpeg boxblur %.1f fps, ratio %.2f\n", radius, ours,
            peer.fps, ours / peer.fps);
    } else {
        std::fprintf(stderr, "boxBlur: ffmpeg did not run; its figures are left out\n");
    }
}
// The CPU column is the whole process's, the rasteriser's threads included, beside ffmpeg_cpu_ms.
BENCHMARK(boxBlur)->Arg(4)->Arg(16)->MeasureProcessCPUTime()->Unit(benchmark::kMillisecond)->UseRealTime();

// One clamped box pass across the rows through each form of the pass (0 the pixel
// shader, 1 the running sum of one thread per row, 2 the running sums cut into runs).
void boxPassForm(benchmark::State& state)
{
    if (!Bench::haveGpu(state))
        return;
    const auto radius = int(state.range(0));
    const auto form = Effect::BokashiFilter::PassForm(state.range(1));
    Effect::BokashiFilter filter;
    filter.createCommonResource();
    const auto source = frame();
    auto& context = Platform::Gpu::Context::current();
    for (auto _ : state) {
        state.PauseTiming();
        auto image = source->clone();
        context.finish();
        state.ResumeTiming();
        image = filter.pass(std::move(image), radius, Effect::BokashiFilter::edgeClamp, state.range(2) != 0, form);
        context.finish();
    }
    Bench::countFrames(state);
}
BENCHMARK(boxPassForm)
    ->ArgsProduct({ { 1, 2, 8, 100 }, { 0, 1, 2 }, { 0, 1 } })
    ->MeasureProcessCPUTime()
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// A vertical and a horizontal clamped box pass of the same radius: 0 as two tiled
// passes, 1 in the pair's one dispatch (the blur takes two such pairs).
void boxPassPair(benchmark::State& state)
{
    if (!Bench::haveGpu(state))
        return;
    const auto radius = int(state.range(0));
    const bool pair = state.range(1) != 0;
    Effect::BokashiFilter filter;
    filter.createCommonResource();
    const auto source = frame();
    auto& context = Platform::Gpu::Context::current();
    constexpr int mode = Effect::BokashiFilter::edgeClamp;
    for (auto _ : state) {
        state.PauseTiming();
        auto image = source->clone();
        context.finish();
        state.ResumeTiming();
        if (pair) {
            image = filter.passPair(std::move(image), radius, radius, mode);
        } else {
            image = filter.pass(std::move(image), radius, mode, true, Effect::BokashiFilter::PassForm::tiledLines);
            image = filter.pass(std::move(image), radius, mode, false, Effect::BokashiFilter::PassForm::tiledLines);
        }
        context.finish();
    }
    Bench::countFrames(state);
}
BENCHMARK(boxPassPair)
    ->ArgsProduct({ { 2, 8 }, { 0, 1 } })
    ->MeasureProcessCPUTime()
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

} // namespace
