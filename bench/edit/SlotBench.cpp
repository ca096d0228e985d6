// Speed of what the render walk and the timeline do per frame or per mouse move on a full
// layer (lookups by frame), of the tidy pass after an edit, and of taking the edit lock.
#include <benchmark/benchmark.h>

#include "edit/EditLock.h"
#include "edit/Object.h"
#include "edit/Scene.h"

namespace {

// One slot holding count back-to-back ten-frame objects.
std::unique_ptr<Edit::Scene> filledScene(int count)
{
    auto scene = std::make_unique<Edit::Scene>(0, Edit::SceneDefaults {});
    for (int i = count - 1; i >= 0; --i)
        scene->addObject(0, i * 10, i * 10 + 9);
    scene->updateLayer();
    return scene;
}

void findObjectAtFrame(benchmark::State& state)
{
    const auto scene = filledScene(static_cast<int>(state.range(0)));
    const auto& slot = scene->getLayerSlot(0);
    int frame = 0;
    const int last = scene->lastFrame;
    for (auto _ : state) {
        benchmark::DoNotOptimize(slot.findObjectAtFrame(frame).get());
        frame = (frame + 7919) % (last + 1);
    }
}
BENCHMARK(findObjectAtFrame)->Arg(100)->Arg(10000);

void findObjectNearRange(benchmark::State& state)
{
    const auto scene = filledScene(static_cast<int>(state.range(0)));
    const auto& slot = scene->getLayerSlot(0);
    int frame = 0;
    const int last = scene->lastFrame;
    for (auto _ : state) {
        benchmark::DoNotOptimize(slot.findObjectNearRange(frame, frame + 3).get());
        frame = (frame + 7919) % (last + 1);
    }
}
BENCHMARK(findObjectNearRange)->Arg(100)->Arg(10000);

// One object moved to the end of its slot, then the tidy pass that re-sorts it.
void tidyAfterMove(benchmark::State& state)
{
    const auto scene = filledScene(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        const auto first = scene->getLayerSlot(0).objects.front();
        const int shift = scene->lastFrame + 1 - first->start;
        first->start += shift;
        first->end += shift;
        scene->markObjectChanged(*first);
        scene->updateLayer();
    }
}
BENCHMARK(tidyAfterMove)->Arg(100)->Arg(10000);

void sharedLockRoundTrip(benchmark::State& state)
{
    Edit::EditLock lock;
    for (auto _ : state) {
        lock.lockShared();
        lock.unlockShared();
    }
}
BENCHMARK(sharedLockRoundTrip)->Threads(1)->Threads(4);

} // namespace
