// Speed of the five-layer 1920 × 1080 scene seen through a camera control, beside the same
// scene drawn flat: the camera's cost is its depth and translucency passes and the objects'
// 3-D drawing. The camera moves from frame to frame, so each frame is new.
#include <benchmark/benchmark.h>

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <filesystem>
#include <mutex>

#include "FiveLayerScene.h"
#include "builtin/CameraControl.h"
#include "edit/EditService.h"
#include "edit/EffectManager.h"
#include "edit/Object.h"
#include "edit/Scene.h"
#include "edit/UpdateSection.h"
#include "effect/movement/MovementList.h"
#include "foundation/IniFile.h"
#include "foundation/Singleton.h"
#include "platform/gpu/Device.h"
#include "render/CacheService.h"
#include "render/RenderVideoWorker.h"

namespace {

constexpr int lastFrame = 1000;

// Scene 0: the five layers. Scene 1: a camera control on layer 0 over the five layers
// below it, its eye moving from left to right along the object.
struct CameraStudio {
    CameraStudio()
    {
        caches = std::make_unique<System::Singleton<Cache::CacheService>::Hold>(
            std::make_shared<Bench::StillImageFiles>(), settings);
        edit = std::make_unique<Edit::EditService>(nullptr, nullptr, nullptr);
        folder = std::filesystem::temp_directory_path() / "vetrel2-camera-bench";
        std::filesystem::create_directories(folder);
        {
            Edit::UpdateSection section(*edit);
            Bench::addFiveLayers(*edit->project.getOrCreateScene(0), folder, lastFrame);
            Edit::Scene& camera = *edit->project.getOrCreateScene(1);
            Bench::addFiveLayers(camera, folder, lastFrame, 1);
            auto object = camera.addObject(0, 0, lastFrame);
            auto control = std::make_shared<Effect::CameraControl>();
            object->effects = { control };
            // Two points, so the eye moves along the object from one side to the other.
            object->middlePoints.clear();
            Edit::EffectManager::resizeItemValues(*control, object->sectionCount());
            control->x.values.assign(2, 0);
            control->x.setValue(-1500, 0);
            control->x.setValue(1500, 1);
            control->x.movement = Effect::MovementList::builtins().at(2).get(); // 直線移動
            camera.updateLayer();
            edit->setCurrentScene(0);
        }
        Render::RenderVideoWorker::Settings workerSettings;
        workerSettings.vramCache = &System::Singleton<Cache::CacheService>::getInstance().vramCache;
        worker = std::make_unique<Render::RenderVideoWorker>(*edit, workerSettings);
    }
    ~CameraStudio()
    {
        worker.reset();
        edit.reset();
        std::error_code ignored;
        std::filesystem::remove_all(folder, ignored);
    }

    void renderFrame(int scene, int frame)
    {
        std::unique_lock lock(mutex);
        bool delivered = false;
        worker->requestRenderingFrame(
            Render::RenderTaskType::other, scene, frame, [&](int, Media::RenderBuffer&, Anchor::AnchorSink*) {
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

CameraStudio* studio()
{
    static CameraStudio made;
    return &made;
}

double framesPerSecond(benchmark::State& state, int scene)
{
    std::string reason;
    if (!Platform::Gpu::Device::available(&reason)) {
        state.SkipWithError(("no GPU device: " + reason).c_str());
        return 0;
    }
    CameraStudio& s = *studio();
    s.renderFrame(scene, 0); // decodes the images once
    int frame = 0;
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state)
        s.renderFrame(scene, ++frame % lastFrame);
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    const double fps = seconds > 0 ? static_cast<double>(state.iterations()) / seconds : 0;
    state.counters["fps"] = fps;
    return fps;
}

double plainFps = 0;

void fiveLayersFlat(benchmark::State& state) { plainFps = framesPerSecond(state, 0); }

void fiveLayersUnderACamera(benchmark::State& state)
{
    const double fps = framesPerSecond(state, 1);
    if (plainFps > 0) {
        // Our camera scene's speed over our flat scene's.
        state.counters["ratio_to_flat"] = fps / plainFps;
        std::printf("five layers: %.1f fps flat, %.1f fps under a camera control (%.2f of flat)\n", plainFps, fps,
            fps / plainFps);
    }
}

BENCHMARK(fiveLayersFlat)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(fiveLayersUnderACamera)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
