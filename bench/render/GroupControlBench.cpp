// The five-layer scene rendered plain and under a group control that moves, turns and
// scales it, frames per second and CPU time per frame of both in one run and their ratios
// (group over plain). A third scene places each layer by itself where the group puts it:
// the group shrinks the pictures below 1:1, which the resize rule samples with a grid of
// taps per pixel, so that scene, not the plain one, is the group's like-for-like measure.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <memory>

#include "FiveLayerScene.h"
#include "FrameFigures.h"
#include "GpuOrSkip.h"
#include "RenderStudio.h"
#include "builtin/control/GroupControl.h"
#include "edit/EditService.h"
#include "edit/EffectManager.h"
#include "edit/Object.h"
#include "edit/Scene.h"
#include "effect/output/BasicOutput.h"
#include "render/RenderSection.h"

namespace {

// The group's move, turn (degrees, clockwise) and scale (percent).
constexpr double groupX = 40, groupY = -20, groupTurn = 5, groupScale = 90;

enum Scene { plain, placed, grouped, sceneCount };
double framesPerSecond[sceneCount] = {};
double cpuMsPerFrame[sceneCount] = {};

// Each layer's output moved, turned and scaled as the group transforms the layers under it
// (turned about the frame's centre, then scaled, then moved).
void placeAsTheGroupDoes(Edit::Scene& scene)
{
    const double turn = groupTurn * 3.14159265358979323846 / 180, c = std::cos(turn), s = std::sin(turn);
    const double k = groupScale / 100;
    for (int layer = 0; layer < static_cast<int>(Bench::fiveLayers.size()); ++layer) {
        const Bench::SceneLayer& row = Bench::fiveLayers[static_cast<size_t>(layer)];
        auto object = Render::RenderSection::findObject(scene, layer, 0, Render::RenderSection::mediaVideo);
        auto* output
            = object ? dynamic_cast<Effect::VideoOutput*>(Render::RenderSection::outputEffectOf(*object)) : nullptr;
        if (!output)
            continue;
        const auto set = [](Effect::EffectItemNumber& item, double value) {
            for (int i = 0; i < std::max(1, static_cast<int>(item.values.size())); ++i)
                item.setValue(value, i);
        };
        set(output->zoom, row.zoom * k);
        set(output->rotationZ, row.rotation + groupTurn);
        set(output->x, (row.x * c - row.y * s) * k + groupX);
        set(output->y, (row.x * s + row.y * c) * k + groupY);
    }
}

void sceneFrames(benchmark::State& state, Scene scene)
{
    if (!Bench::gpuOrSkip(state))
        return;
    static Bench::RenderStudio studio(
        "vetrel2-group-bench", [](Edit::EditService& edit, const std::filesystem::path& folder) {
            Bench::addFiveLayers(*edit.project.getOrCreateScene(plain), folder, 1000);
            Edit::Scene& alone = *edit.project.getOrCreateScene(placed);
            Bench::addFiveLayers(alone, folder, 1000);
            placeAsTheGroupDoes(alone);
            // The group control on layer 0 over the same five layers.
            Edit::Scene& together = *edit.project.getOrCreateScene(grouped);
            Bench::addFiveLayers(together, folder, 1000);
            together.insertLayer(0);
            auto object = together.addObject(0, 0, 1000);
            auto group = std::make_shared<Effect::GroupControl>();
            object->effects.push_back(group);
            Edit::EffectManager::resizeItemValues(*group, object->sectionCount());
            group->x.setValue(groupX, 0);
            group->y.setValue(groupY, 0);
            group->rotationZ.setValue(groupTurn, 0);
            group->scale.setValue(groupScale, 0);
            together.updateLayer();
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
    state.counters["fps"] = benchmark::Counter(frames, benchmark::Counter::kIsRate);
    if (scene != grouped || cpuMsPerFrame[grouped] <= 0)
        return;
    // Frames a second, group over the other scene; CPU per frame, the other over the group.
    for (const auto& [other, name] : { std::pair { plain, "plain" }, std::pair { placed, "placed" } }) {
        if (framesPerSecond[other] <= 0)
            continue;
        state.counters[std::string("group_over_") + name] = framesPerSecond[grouped] / framesPerSecond[other];
        state.counters[std::string("cpu_") + name + "_over_group"] = cpuMsPerFrame[other] / cpuMsPerFrame[grouped];
    }
}

void plainFiveLayers(benchmark::State& state) { sceneFrames(state, plain); }
void fiveLayersPlacedAsGrouped(benchmark::State& state) { sceneFrames(state, placed); }
void fiveLayersUnderAGroup(benchmark::State& state) { sceneFrames(state, grouped); }

BENCHMARK(plainFiveLayers)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(fiveLayersPlacedAsGrouped)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(fiveLayersUnderAGroup)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
