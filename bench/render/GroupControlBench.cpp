// The five-layer scene rendered plain and under a group control that moves, turns and
// scales it, frames per second of both in one run and their ratio (group over plain).
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <memory>

#include "FiveLayerScene.h"
#include "FrameFigures.h"
#include "RenderStudio.h"
#include "builtin/GroupControl.h"
#include "edit/EditService.h"
#include "edit/EffectManager.h"
#include "edit/Object.h"
#include "edit/Scene.h"
#include "platform/gpu/Device.h"

namespace {

double framesPerSecond[2] = { 0, 0 };
double cpuMsPerFrame[2] = { 0, 0 };

void sceneFrames(benchmark::State& state, int scene)
{
    std::string reason;
    if (!Platform::Gpu::Device::available(&reason)) {
        state.SkipWithError(("no GPU device: " + reason).c_str());
        return;
    }
    // Scene 0: the five layers; scene 1: a group control on layer 0 over the same five layers.
    static Bench::RenderStudio studio(
        "vetrel2-group-bench", [](Edit::EditService& edit, const std::filesystem::path& folder) {
            Bench::addFiveLayers(*edit.project.getOrCreateScene(0), folder, 1000);
            Edit::Scene& grouped = *edit.project.getOrCreateScene(1);
            Bench::addFiveLayers(grouped, folder, 1000);
            grouped.insertLayer(0);
            auto object = grouped.addObject(0, 0, 1000);
            auto group = std::make_shared<Effect::GroupControl>();
            object->effects.push_back(group);
            Edit::EffectManager::resizeItemValues(*group, object->sectionCount());
            group->x.setValue(40, 0);
            group->y.setValue(-20, 0);
            group->rotationZ.setValue(5, 0);
            group->scale.setValue(90, 0);
            grouped.updateLayer();
        });
    studio.renderFrame(scene, 0); // decodes the images once
    int frame = 0;
    const double cpuStart = Bench::processCpuSeconds();
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state)
        studio.renderFrame(scene, ++frame % 1000);
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    const double frames = static_cast<double>(state.iterations());
    framesPerSecond[scene] = seconds > 0 ? frames / seconds : 0;
    cpuMsPerFrame[scene] = frames > 0 ? (Bench::processCpuSeconds() - cpuStart) * 1000 / frames : 0;
    state.counters["cpu_ms_per_frame"] = cpuMsPerFrame[scene];
    state.counters["fps"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
    if (scene == 1 && framesPerSecond[0] > 0 && cpuMsPerFrame[1] > 0) {
        state.counters["group_over_plain"] = framesPerSecond[1] / framesPerSecond[0];
        // CPU per frame, plain over group: what the group costs the machine.
        state.counters["cpu_plain_over_group"] = cpuMsPerFrame[0] / cpuMsPerFrame[1];
    }
}

void plainFiveLayers(benchmark::State& state) { sceneFrames(state, 0); }
void fiveLayersUnderAGroup(benchmark::State& state) { sceneFrames(state, 1); }

BENCHMARK(plainFiveLayers)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(fiveLayersUnderAGroup)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
