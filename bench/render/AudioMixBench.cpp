// Mixing 16 audio layers, each with a volume, a balance and a fade, through the audio
// render worker: reported as a real-time factor (seconds of audio per second of CPU).
#include <benchmark/benchmark.h>

#include <future>

#include "FrameFigures.h"
#include "builtin/audio/AudioFadeFilter.h"
#include "edit/EditService.h"
#include "edit/EffectManager.h"
#include "edit/Layer.h"
#include "edit/Object.h"
#include "edit/Scene.h"
#include "edit/UpdateSection.h"
#include "effect/output/MovieOutput.h"
#include "render/AudioFrameTiming.h"
#include "render/RenderAudioWorker.h"
#include "render/TestAudioEffects.h"

namespace {

using Bench::processCpuSeconds;

// Sizes the effect's item values to the object's section count before the object takes the effect.
// The caller therefore sets volume and balance after this call, on values that already have their
// final size.
void add(Edit::Object& object, std::shared_ptr<Effect::EffectBase> effect)
{
    Edit::EffectManager::resizeItemValues(*effect, object.sectionCount());
    object.effects.push_back(std::move(effect));
}

void mixSixteenLayers(benchmark::State& state)
{
    constexpr int layers = 16;
    constexpr int frames = 300;
    Edit::EditService edit(nullptr, nullptr, nullptr);
    {
        Edit::UpdateSection section(edit);
        auto scene = edit.project.getOrCreateScene(0);
        scene->videoRate = 30000;
        scene->videoScale = 1001;
        scene->audioRate = 48000;
        edit.setCurrentScene(0);
        for (int layer = 0; layer < layers; ++layer) {
            auto object = scene->addObject(layer, 0, frames);
            add(*object, std::make_shared<RenderTest::SignalInput>());
            auto output = std::make_shared<Effect::MovieOutput>();
            add(*object, output);
            output->volume.setValue(80, 0);
            // Steps by 10 from -80 on layer 0 to 70 on layer 15, so no two layers share a balance.
            output->balance.setValue(layer * 10 - 80, 0);
            add(*object, std::make_shared<Effect::AudioFadeFilter>());
        }
        scene->updateLayer();
    }
    Render::RenderAudioWorker worker(edit, nullptr);
    const Render::AudioFrameTiming timing(*edit.findScene(0));
    double audioSeconds = 0;
    double cpuSeconds = 0;
    for (auto _ : state) {
        const double cpuStart = processCpuSeconds();
        // A promise can be fulfilled only once, so each iteration makes its own. The callbacks
        // hold it by reference, so the wait below has to end before it goes out of scope.
        std::promise<void> done;
        for (int frame = 0; frame < frames; ++frame)
            worker.requestRenderingAudio(
                Render::RenderTaskType::other, 0, frame, [&done, frame](int, Media::AudioBuffer& samples) {
                    benchmark::DoNotOptimize(samples.left());
                    // Only frame 299 signals, as a second set_value on the same promise would
                    // throw.
                    if (frame == frames - 1)
                        done.set_value();
                });
        done.get_future().wait();
        cpuSeconds += processCpuSeconds() - cpuStart;
        // The start of frame 300 is the length of frames 0 to 299: at 30000/1001 frames per second
        // they last 10.01 s, or 480480 samples at 48 kHz.
        audioSeconds += static_cast<double>(timing.start(frames)) / timing.audioRate();
    }
    state.counters["realtime_factor"] = cpuSeconds > 0 ? audioSeconds / cpuSeconds : 0;
}
// This thread mostly waits on the future, so wall time rather than its own CPU time has to decide
// how many iterations run.
BENCHMARK(mixSixteenLayers)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
