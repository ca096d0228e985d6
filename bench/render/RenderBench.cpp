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
#include "builtin/ImageFileInput.h"
#include "edit/EditService.h"
#include "edit/EffectManager.h"
#include "edit/Object.h"
#include "edit/Scene.h"
#include "edit/UpdateSection.h"
#include "effect/output/BasicOutput.h"
#include "foundation/IniFile.h"
#include "foundation/Singleton.h"
#include "foundation/StringHelper.h"
#include "media/BlendStateList.h"
#include "media/Direct3DService.h"
#include "media/ImageService.h"
#include "media/RasterizerStateList.h"
#include "media/SamplerStateList.h"
#include "media/ShaderSet.h"
#include "platform/gpu/Device.h"
#include "render/CacheService.h"
#include "render/RenderVideoWorker.h"
#include "support/StillImageFile.h"

namespace {

constexpr int layers = static_cast<int>(Bench::fiveLayers.size());

double cpuSeconds(const rusage& usage)
{
    return static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec)
        + static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) * 1e-6;
}

// Image files read by the image service.
class ImageFiles : public Cache::InputAccess {
public:
    std::shared_ptr<File> getInputFile(const std::wstring& path, int kind) override
    {
        if (kind != kindVideo || path.empty())
            return nullptr;
        return std::make_shared<TestSupport::StillImageFile>(path, TestSupport::StillImageFile::stillInfo());
    }
    void clearFileCache() override { }
};

// The GPU and media services, the caches, a project with the five-layer scene and the
// render worker, made once for the program.
struct Studio {
    Studio()
    {
        systemConf.loadMemory(
            "[Config]\r\nPixelFormat=10\r\nMaskFormat=65\r\nShadowBufferSize=1024\r\n"
            "[YUV2RGB]\r\n0=BT.601,0,1,0,1.402,1,-0.344136,-0.714136,1,1.772,0\r\n"
            "[RGB2YUV]\r\n0=BT.601,0,0.299,0.587,0.114,-0.168736,-0.331264,0.5,0.5,-0.418688,-0.081312\r\n");
        direct3D = std::make_unique<System::Singleton<Media::Direct3DService>::Hold>(systemConf, nullptr);
        samplers = std::make_unique<System::Singleton<Shader::SamplerStateList>::Hold>();
        blends = std::make_unique<System::Singleton<Shader::BlendStateList>::Hold>();
        rasterizers = std::make_unique<System::Singleton<Shader::RasterizerStateList>::Hold>();
        shaderSet = std::make_unique<System::Singleton<Shader::ShaderSet>::Hold>();
        caches
            = std::make_unique<System::Singleton<Cache::CacheService>::Hold>(std::make_shared<ImageFiles>(), settings);
        edit = std::make_unique<Edit::EditService>(nullptr, nullptr, nullptr);
        folder = std::filesystem::temp_directory_path() / "vetrel2-render-bench";
        std::filesystem::create_directories(folder);
        buildScene();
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

    void buildScene()
    {
        Edit::UpdateSection section(*edit);
        auto scene = edit->project.getOrCreateScene(0);
        scene->width = Bench::frameWidth;
        scene->height = Bench::frameHeight;
        edit->setCurrentScene(0);
        const auto set = [](Effect::EffectItemNumber& item, double value) {
            for (int i = 0; i < static_cast<int>(item.values.size()); ++i)
                item.setValue(value, i);
        };
        int layerIndex = 0;
        for (const Bench::SceneLayer& layer : Bench::fiveLayers) {
            auto object = scene->addObject(layerIndex++, 0, 1000);
            auto input = std::make_shared<Effect::ImageFileInput>();
            input->assignFile(System::toWide(Bench::writeLayerImage(folder, layer).string()));
            auto output = std::make_shared<Effect::VideoOutput>();
            object->effects = { input, output };
            for (auto& effect : object->effects)
                Edit::EffectManager::resizeItemValues(*effect, object->sectionCount());
            set(output->zoom, layer.zoom);
            set(output->rotationZ, layer.rotation);
            set(output->transparency, layer.transparency);
            set(output->x, layer.x);
            set(output->y, layer.y);
            output->blendMode.value = layer.blendMode;
        }
        scene->updateLayer();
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

    System::IniFile systemConf;
    System::IniFile settings;
    std::unique_ptr<System::Singleton<Media::Direct3DService>::Hold> direct3D;
    std::unique_ptr<System::Singleton<Shader::SamplerStateList>::Hold> samplers;
    std::unique_ptr<System::Singleton<Shader::BlendStateList>::Hold> blends;
    std::unique_ptr<System::Singleton<Shader::RasterizerStateList>::Hold> rasterizers;
    std::unique_ptr<System::Singleton<Shader::ShaderSet>::Hold> shaderSet;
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
