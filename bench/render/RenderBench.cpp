// Speed of whole frames: a 1920 × 1080 scene of five image layers (scaled, rotated,
// translucent, and two blend modes) rendered on the video render workers. Frames are
// delivered without being read back; the time per object is the frame time over five.
// CPU time and page faults are the whole process's, per frame.
#include <benchmark/benchmark.h>

#include <sys/resource.h>

#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <mutex>

#include "FiveLayerScene.h"
#include "FrameFigures.h"
#include "edit/EditService.h"
#include "edit/Scene.h"
#include "edit/UpdateSection.h"
#include "foundation/IniFile.h"
#include "foundation/Singleton.h"
#include "platform/gpu/Device.h"
#include "render/CacheService.h"
#include "render/RenderVideoWorker.h"

namespace {

constexpr int layers = static_cast<int>(Bench::fiveLayers.size());

double cpuSeconds(const rusage& usage)
{
    return static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec)
        + static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) * 1e-6;
}

// The GPU and media services, the caches, a project with the five-layer scene and the
// render worker, made once for the program.
struct Studio {
    Studio()
    {
        caches = std::make_unique<System::Singleton<Cache::CacheService>::Hold>(
            std::make_shared<Bench::StillImageFiles>(), settings);
        edit = std::make_unique<Edit::EditService>(nullptr, nullptr, nullptr);
        folder = std::filesystem::temp_directory_path() / "vetrel2-render-bench";
        std::filesystem::create_directories(folder);
        {
            Edit::UpdateSection section(*edit);
            Bench::addFiveLayers(*edit->project.getOrCreateScene(0), folder, 1000);
            edit->setCurrentScene(0);
        }
        Render::RenderVideoWorker::Settings workerSettings;
        workerSettings.vramCache = &System::Singleton<Cache::CacheService>::getInstance().vramCache;
        worker = std::make_unique<Render::RenderVideoWorker>(*edit, workerSettings);
    }
    ~Studio()
    {
        worker.reset();
        edit.reset();
        std::error_code ignored;
        std::filesystem::remove_all(folder, ignored);
    }

    // Renders one frame and waits for its delivery; the frame stays on the GPU.
    void renderFrame(int frame)
    {
        std::unique_lock lock(mutex);
        bool delivered = false;
        worker->requestRenderingFrame(
            Render::RenderTaskType::other, 0, frame, [&](int, Media::RenderBuffer&, Anchor::AnchorSink*) {
                std::lock_guard inner(mutex);
                delivered = true;
                done.notify_all();
            });
        done.wait(lock, [&] { return delivered; });
    }

    Bench::GpuServices gpu;
    System::IniFile settings;
    std::unique_ptr<System::Singleton<Cache::CacheService>::Hold> caches;
    std::unique_ptr<Edit::EditService> edit;
    std::filesystem::path folder;
    std::unique_ptr<Render::RenderVideoWorker> worker;
    std::mutex mutex;
    std::condition_variable done;
};

void fiveLayerFrame(benchmark::State& state)
{
    std::string reason;
    if (!Platform::Gpu::Device::available(&reason)) {
        state.SkipWithError(("no GPU device: " + reason).c_str());
        return;
    }
    static Studio studio;
    studio.renderFrame(0); // decodes the images once
    int frame = 0;
    rusage before {};
    getrusage(RUSAGE_SELF, &before);
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state)
        studio.renderFrame(++frame % 1000);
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
