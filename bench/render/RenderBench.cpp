// Speed of whole frames: a 1920 × 1080 scene of five image layers (scaled, rotated,
// translucent, and two blend modes) rendered on the video render workers. Frames are
// delivered without being read back; the time per object is the frame time over five.
// CPU time and page faults are the whole process's, per frame.
#include <benchmark/benchmark.h>

#include <sys/resource.h>

#include <chrono>
#include <filesystem>

#include "FiveLayerScene.h"
#include "FrameFigures.h"
#include "RenderStudio.h"
#include "edit/EditService.h"
#include "edit/Scene.h"
#include "platform/gpu/Device.h"

namespace {

constexpr int layers = static_cast<int>(Bench::fiveLayers.size());

double cpuSeconds(const rusage& usage)
{
    return static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec)
        + static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) * 1e-6;
}

void fiveLayerFrame(benchmark::State& state)
{
    std::string reason;
    if (!Platform::Gpu::Device::available(&reason)) {
        state.SkipWithError(("no GPU device: " + reason).c_str());
        return;
    }
    // The services, the caches, a project with the five-layer scene and the render
    // worker, made once for the program.
    static Bench::RenderStudio studio(
        "vetrel2-render-bench", [](Edit::EditService& edit, const std::filesystem::path& folder) {
            Bench::addFiveLayers(*edit.project.getOrCreateScene(0), folder, 1000);
        });
    studio.renderFrame(0, 0); // decodes the images once
    int frame = 0;
    rusage before {};
    getrusage(RUSAGE_SELF, &before);
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state)
        studio.renderFrame(0, ++frame % 1000);
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    rusage after {};
    getrusage(RUSAGE_SELF, &after);
    // CPU time of every thread of the process, the rasteriser's included.
    const double frames = static_cast<double>(state.iterations());
    Bench::FrameFigures& figures = Bench::ourFrameFigures();
    figures.valid = frames > 0 && seconds > 0;
    figures.fps = frames / seconds;
    figures.cpuMsPerFrame = (cpuSeconds(after) - cpuSeconds(before)) * 1000 / frames;
    figures.faultsPerFrame
        = static_cast<double>(after.ru_minflt + after.ru_majflt - before.ru_minflt - before.ru_majflt) / frames;
    figures.peakMegabytes = static_cast<double>(after.ru_maxrss) / 1024;
    state.counters["cpu_ms_per_frame"] = figures.cpuMsPerFrame;
    state.counters["faults_per_frame"] = figures.faultsPerFrame;
    state.counters["fps"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
    state.counters["ms_per_object"] = benchmark::Counter(static_cast<double>(state.iterations()) * layers,
        benchmark::Counter::kIsRate | benchmark::Counter::kInvert, benchmark::Counter::kIs1000);
}
BENCHMARK(fiveLayerFrame)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

Bench::FrameFigures& Bench::ourFrameFigures()
{
    static FrameFigures figures;
    return figures;
}
