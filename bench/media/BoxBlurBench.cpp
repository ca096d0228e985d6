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

#include "FilterBench.h"
#include "GpuBench.h"
#include "PeerRun.h"
#include "SyntheticFrame.h"
#include "builtin/blur/BokashiFilter.h"
#include "media/ImageBuffer.h"
#include "media/ResourceBuffer.h"
#include "platform/gpu/Context.h"

namespace {

Bench::FrameFigures ffmpegBoxBlur(int radius)
{
    static std::map<int, Bench::FrameFigures> measured;
    if (auto found = measured.find(radius); found != measured.end())
        return found->second;
    static const std::filesystem::path input
        = Bench::planarFrameOf("vetrel2-boxblur-frame.gbrap", Bench::detailChannel);
    const std::string r = std::to_string(radius);
    const auto command = [&](int frames) {
        auto arguments = Bench::peerReading("gbrap", input);
        arguments.insert(arguments.end(),
            { "-vf",
                "boxblur=luma_radius=" + r + ":luma_power=2:chroma_radius=" + r + ":chroma_power=2:alpha_radius=" + r
                    + ":alpha_power=2",
                "-frames:v", std::to_string(frames), "-f", "null", "-" });
        return arguments;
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
    const auto source = Bench::frameOf(Bench::detailChannel);
    const auto blurring = Bench::timeFilter(state, *source, [&](std::unique_ptr<Media::ResourceBuffer> image) {
        return filter.blur(std::move(image), radius, 0, Effect::BokashiFilter::edgeClamp);
    });
    Bench::countFrames(state);
    Bench::reportPeer(state, "box blur radius " + std::to_string(radius), blurring, ffmpegBoxBlur(radius), "boxblur");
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
    const auto source = Bench::frameOf(Bench::detailChannel);
    Bench::timeFilter(state, *source, [&](std::unique_ptr<Media::ResourceBuffer> image) {
        return filter.pass(std::move(image), radius, Effect::BokashiFilter::edgeClamp, state.range(2) != 0, form);
    });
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
    const auto source = Bench::frameOf(Bench::detailChannel);
    constexpr int mode = Effect::BokashiFilter::edgeClamp;
    constexpr auto tiled = Effect::BokashiFilter::PassForm::tiledLines;
    Bench::timeFilter(state, *source, [&](std::unique_ptr<Media::ResourceBuffer> image) {
        if (pair)
            return filter.passPair(std::move(image), radius, radius, mode);
        return filter.pass(filter.pass(std::move(image), radius, mode, true, tiled), radius, mode, false, tiled);
    });
    Bench::countFrames(state);
}
BENCHMARK(boxPassPair)
    ->ArgsProduct({ { 2, 8 }, { 0, 1 } })
    ->MeasureProcessCPUTime()
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// The export's blur (range 10, size kept: two pair dispatches) on a picture of each size:
// a small picture should cost what its pixels cost, so the time per megapixel of the
// 640 x 360 row should be near the full frame's (the CPU column over the pixels likewise).
void boxBlurPicture(benchmark::State& state)
{
    if (!Bench::haveGpu(state))
        return;
    const auto width = uint32_t(state.range(0)), height = uint32_t(state.range(1));
    Effect::BokashiFilter filter;
    filter.createCommonResource();
    const auto source = Bench::syntheticFrame(width, height, Bench::detailChannel);
    Bench::timeFilter(state, *source, [&](std::unique_ptr<Media::ResourceBuffer> image) {
        return filter.blur(std::move(image), 10, 0, Effect::BokashiFilter::edgeClamp);
    });
    state.counters["ms_per_megapixel"] = benchmark::Counter(double(state.iterations()) * width * height / 1e6,
        benchmark::Counter::kIsRate | benchmark::Counter::kInvert, benchmark::Counter::kIs1000);
}
BENCHMARK(boxBlurPicture)
    ->Args({ 640, 360 })
    ->Args({ 1920, 1080 })
    ->MeasureProcessCPUTime()
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

} // namespace
