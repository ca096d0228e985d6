// The five-layer scene rendered plain and under a group control that moves, turns and
// scales it, frames per second of both in one run and their ratio (group over plain).
#include <benchmark/benchmark.h>

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <mutex>

#include "FiveLayerScene.h"
#include "builtin/GroupControl.h"
#include "edit/EditService.h"
#include "edit/EffectManager.h"
#include "edit/Object.h"
#include "edit/Scene.h"
#include "edit/UpdateSection.h"
#include "platform/gpu/Device.h"
#include "render/CacheService.h"
#include "render/RenderVideoWorker.h"

namespace {

// Scene 0: the five layers; scene 1: a group control on layer 0 over the same five layers.
struct GroupStudio {
    GroupStudio()
    {
        caches = std::make_unique<System::Singleton<Cache::CacheService>::Hold>(
            std::make_shared<Bench::StillImageFiles>(), settings);
        edit = std::make_unique<Edit::EditService>(nullptr, nullptr, nullptr);
        folder = std::filesystem::temp_directory_path() / "vetrel2-group-bench";
        std::filesystem::create_directories(folder);
        {
            Edit::UpdateSection section(*edit);
            Bench::addFiveLayers(*edit->project.getOrCreateScene(0), folder, 1000);
            Edit::Scene& grouped = *edit->project.getOrCreateScene(1);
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
            edit->setCurrentScene(0);
        }
        Render::RenderVideoWorker::Settings workerSettings;
        workerSettings.vramCache = &System::Singleton<Cache::CacheService>::getInstance().vramCache;
        worker = std::make_unique<Render::RenderVideoWorker>(*edit, workerSettings);
    }
    ~GroupStudio()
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

double framesPerSecond[2] = { 0, 0 };

void sceneFrames(benchmark::State& state, int scene)
{
    std::string reason;
    if (!Platform::Gpu::Device::available(&reason)) {
        state.SkipWithError(("no GPU device: " + reason).c_str());
        return;
    }
    static GroupStudio studio;
    studio.renderFrame(scene, 0); // decodes the images once
    int frame = 0;
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state)
        studio.renderFrame(scene, ++frame % 1000);
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    framesPerSecond[scene] = seconds > 0 ? static_cast<double>(state.iterations()) / seconds : 0;
    state.counters["fps"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
    if (scene == 1 && framesPerSecond[0] > 0)
        state.counters["group_over_plain"] = framesPerSecond[1] / framesPerSecond[0];
}

void plainFiveLayers(benchmark::State& state) { sceneFrames(state, 0); }
void fiveLayersUnderAGroup(benchmark::State& state) { sceneFrames(state, 1); }

BENCHMARK(plainFiveLayers)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(fiveLayersUnderAGroup)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
