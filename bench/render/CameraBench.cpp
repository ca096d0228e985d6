// Speed of the five-layer 1920 × 1080 scene seen through a camera control, beside the same
// scene drawn flat: the camera's cost is its depth and translucency passes and the objects'
// 3-D drawing. The camera moves from frame to frame, so each frame is new. Frames per second
// and the process's CPU time per frame of both, and their ratios.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <filesystem>

#include "FiveLayerScene.h"
#include "FrameFigures.h"
#include "GpuOrSkip.h"
#include "RenderStudio.h"
#include "builtin/control/CameraControl.h"
#include "edit/EditService.h"
#include "edit/EffectManager.h"
#include "edit/Object.h"
#include "edit/Scene.h"
#include "effect/movement/MovementList.h"
#include "foundation/IniFile.h"
#include "foundation/Singleton.h"

namespace {

constexpr int lastFrame = 1000;

// Scene 0: the five layers. Scene 1: a camera control on layer 0 over the five layers
// below it, its eye moving from left to right along the object.
Bench::RenderStudio* studio()
{
    static Bench::RenderStudio made(
        "vetrel2-camera-bench", [](Edit::EditService& edit, const std::filesystem::path& folder) {
            Bench::addFiveLayers(*edit.project.getOrCreateScene(0), folder, lastFrame);
            Edit::Scene& camera = *edit.project.getOrCreateScene(1);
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
        });
    return &made;
}

struct SceneFigures {
    double fps = 0;
    double cpuMsPerFrame = 0;
};

SceneFigures measure(benchmark::State& state, int scene)
{
    if (!Bench::gpuOrSkip(state))
        return {};
    Bench::RenderStudio& s = *studio();
    s.renderFrame(scene, 0); // decodes the images once
    int frame = 0;
    const double cpuStart = Bench::processCpuSeconds();
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state)
        s.renderFrame(scene, ++frame % lastFrame);
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    const double frames = static_cast<double>(state.iterations());
    SceneFigures figures;
    figures.fps = seconds > 0 ? frames / seconds : 0;
    figures.cpuMsPerFrame = frames > 0 ? (Bench::processCpuSeconds() - cpuStart) * 1000 / frames : 0;
    state.counters["fps"] = figures.fps;
    state.counters["cpu_ms_per_frame"] = figures.cpuMsPerFrame;
    return figures;
}

SceneFigures flat;

void fiveLayersFlat(benchmark::State& state) { flat = measure(state, 0); }

void fiveLayersUnderACamera(benchmark::State& state)
{
    const SceneFigures camera = measure(state, 1);
    if (flat.fps > 0 && camera.cpuMsPerFrame > 0) {
        // Our camera scene's speed over our flat scene's, in frames and in CPU per frame.
        state.counters["ratio_to_flat"] = camera.fps / flat.fps;
        state.counters["cpu_ratio_to_flat"] = flat.cpuMsPerFrame / camera.cpuMsPerFrame;
        std::fprintf(stderr,
            "five layers: %.1f fps flat, %.1f fps under a camera control (%.2f of flat); CPU %.1f ms a frame "
            "flat, %.1f ms under the camera (%.2f of flat)\n",
            flat.fps, camera.fps, camera.fps / flat.fps, flat.cpuMsPerFrame, camera.cpuMsPerFrame,
            flat.cpuMsPerFrame / camera.cpuMsPerFrame);
    }
}

BENCHMARK(fiveLayersFlat)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(fiveLayersUnderACamera)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
