// Speed of whole frames: a 1920 × 1080 scene of five image layers (scaled, rotated,
// translucent, and two blend modes) rendered on the video render workers, and the same
// layers in the rows of frameRows (other frame sizes, off whole pixels, other counts).
// Frames are delivered without being read back; the time per object is the frame time
// over five. CPU time and page faults are the whole process's, per frame.
#include <benchmark/benchmark.h>

#include <sys/resource.h>

#include <array>
#include <chrono>
#include <filesystem>

#include "FiveLayerScene.h"
#include "FrameFigures.h"
#include "GpuOrSkip.h"
#include "RenderStudio.h"
#include "edit/EditService.h"
#include "edit/Scene.h"

namespace {

constexpr int layers = static_cast<int>(Bench::fiveLayers.size());

double cpuSeconds(const rusage& usage)
{
    return static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec)
        + static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) * 1e-6;
}

// The figures of frames rendered one after another, from the process's resource use before
// and after them.
Bench::FrameFigures figuresOf(double frames, double seconds, const rusage& before, const rusage& after)
{
    Bench::FrameFigures figures;
    figures.valid = frames > 0 && seconds > 0;
    figures.ran = figures.valid;
    if (!figures.valid)
        return figures;
    figures.fps = frames / seconds;
    // CPU time of every thread of the process, the rasteriser's included.
    figures.cpuMsPerFrame = (cpuSeconds(after) - cpuSeconds(before)) * 1000 / frames;
    figures.faultsPerFrame
        = static_cast<double>(after.ru_minflt + after.ru_majflt - before.ru_minflt - before.ru_majflt) / frames;
    figures.peakMegabytes = static_cast<double>(after.ru_maxrss) / 1024;
    return figures;
}

// Renders frames of the scene for as long as the benchmark runs and keeps the figures.
void measureFrames(benchmark::State& state, Bench::RenderStudio& studio, int scene, Bench::FrameFigures& figures)
{
    studio.renderFrame(scene, 0); // decodes the images once
    int frame = 0;
    rusage before {};
    getrusage(RUSAGE_SELF, &before);
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state)
        studio.renderFrame(scene, ++frame % 1000);
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    rusage after {};
    getrusage(RUSAGE_SELF, &after);
    figures = figuresOf(static_cast<double>(state.iterations()), seconds, before, after);
    state.counters["cpu_ms_per_frame"] = figures.cpuMsPerFrame;
    state.counters["faults_per_frame"] = figures.faultsPerFrame;
    state.counters["fps"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}

// A fixed number of frames of the scene, after one unmeasured: one round of ours beside a
// peer's round of as many frames.
Bench::FrameFigures measureFrames(Bench::RenderStudio& studio, int scene, int frames)
{
    studio.renderFrame(scene, 0);
    rusage before {};
    getrusage(RUSAGE_SELF, &before);
    const auto start = std::chrono::steady_clock::now();
    for (int frame = 1; frame <= frames; ++frame)
        studio.renderFrame(scene, frame % 1000);
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    rusage after {};
    getrusage(RUSAGE_SELF, &after);
    return figuresOf(frames, seconds, before, after);
}

// The services, the caches, a project with the scene and the render worker, made once for
// the program.
Bench::RenderStudio& fiveLayerStudio()
{
    static Bench::RenderStudio studio(
        "vetrel2-render-bench", [](Edit::EditService& edit, const std::filesystem::path& folder) {
            Bench::addFiveLayers(*edit.project.getOrCreateScene(0), folder, 1000);
        });
    return studio;
}

Bench::RenderStudio& turningStudio()
{
    static Bench::RenderStudio studio(
        "vetrel2-render-bench-turning", [](Edit::EditService& edit, const std::filesystem::path& folder) {
            Bench::addFiveLayers(*edit.project.getOrCreateScene(0), folder, 1000, 0, true);
        });
    return studio;
}

// One scene per row of frameRows, all in one project.
Bench::RenderStudio& rowsStudio()
{
    static Bench::RenderStudio studio(
        "vetrel2-render-bench-rows", [](Edit::EditService& edit, const std::filesystem::path& folder) {
            for (size_t row = 0; row < Bench::frameRows.size(); ++row)
                Bench::addShapedLayers(
                    *edit.project.getOrCreateScene(static_cast<int>(row)), folder, 1000, Bench::frameRows[row]);
        });
    return studio;
}

void fiveLayerFrame(benchmark::State& state)
{
    if (!Bench::gpuOrSkip(state))
        return;
    measureFrames(state, fiveLayerStudio(), 0, Bench::ourFrameFigures());
    state.counters["ms_per_object"] = benchmark::Counter(static_cast<double>(state.iterations()) * layers,
        benchmark::Counter::kIsRate | benchmark::Counter::kInvert, benchmark::Counter::kIs1000);
}
BENCHMARK(fiveLayerFrame)->Unit(benchmark::kMillisecond)->UseRealTime();

// The same scene with every layer turning a little each frame, as melt's turning peer
// does: no frame's transforms are the last one's.
void fiveLayerFrameTurning(benchmark::State& state)
{
    if (!Bench::gpuOrSkip(state))
        return;
    measureFrames(state, turningStudio(), 0, Bench::ourTurningFigures());
}
BENCHMARK(fiveLayerFrameTurning)->Unit(benchmark::kMillisecond)->UseRealTime();

void shapedFrame(benchmark::State& state)
{
    if (!Bench::gpuOrSkip(state))
        return;
    const auto row = static_cast<size_t>(state.range(0));
    state.SetLabel(Bench::frameRows[row].name);
    measureFrames(state, rowsStudio(), static_cast<int>(row), Bench::ourRowFigures(row));
}
BENCHMARK(shapedFrame)
    ->DenseRange(0, static_cast<int>(Bench::frameRows.size()) - 1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

} // namespace

Bench::FrameFigures& Bench::ourFrameFigures()
{
    static FrameFigures figures;
    return figures;
}

Bench::FrameFigures& Bench::ourTurningFigures()
{
    static FrameFigures figures;
    return figures;
}

Bench::FrameFigures& Bench::ourRowFigures(size_t row)
{
    static std::array<FrameFigures, frameRows.size()> figures;
    return figures.at(row);
}

// The rounds run after every benchmark, the floor's pictures included: the peak memory of
// ours stays the one its benchmark saw.
Bench::FrameFigures Bench::measureOurFiveLayer(bool turning, int frames)
{
    FrameFigures figures = measureFrames(turning ? turningStudio() : fiveLayerStudio(), 0, frames);
    figures.peakMegabytes = (turning ? ourTurningFigures() : ourFrameFigures()).peakMegabytes;
    return figures;
}

Bench::FrameFigures Bench::measureOurRow(size_t row, int frames)
{
    FrameFigures figures = measureFrames(rowsStudio(), static_cast<int>(row), frames);
    figures.peakMegabytes = ourRowFigures(row).peakMegabytes;
    return figures;
}
