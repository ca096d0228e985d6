// A new user's 1920 × 1080 project (TypicalProject.h) played in real time through the real
// render workers (as many as the editor makes on these cores), the movie player on its
// 12 ms timer and the preview pane drawing what it presents. From the second second of the
// clock on: pictures presented and frames dropped per second, the largest lag of a
// presented frame behind the clock, and the longest gap between two presented pictures.
// Beside it, what one frame of the project costs one worker: the CPU time of every thread
// (the rasteriser's included) per frame, frames rendered one after another; and the frames
// the workers render a second when nothing holds them back.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QTimer>
#include <QWidget>

#include <algorithm>
#include <cstdlib>

#include "FrameFigures.h"
#include "RenderStudio.h"
#include "TypicalProject.h"
#include "media/XAudio2Service.h"
#include "platform/gpu/Device.h"
#include "platform/gui/MainLoop.h"
#include "render/MoviePlayerService.h"
#include "render/RenderAudioWorker.h"
#include "render/RenderVideoPlayback.h"
#include "render/RenderVideoWorker.h"
#include "render/RenderWorkerPool.h"
#include "ui/preview/AnchorList.h"
#include "ui/preview/PreviewPanes.h"

namespace {

constexpr int playSeconds = 8;
constexpr double settleSeconds = 1.0;

QApplication& application()
{
    static int argc = 1;
    static char name[] = "render_bench";
    static char* argv[] = { name, nullptr };
    static QApplication* app = QApplication::instance() ? nullptr : new QApplication(argc, argv);
    return app ? *app : *static_cast<QApplication*>(QApplication::instance());
}

// The project, or null after the reason was given to the state.
std::unique_ptr<Bench::TypicalProject> openProject(benchmark::State& state)
{
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    application();
    std::string reason;
    if (!Platform::Gpu::Device::available(&reason)) {
        state.SkipWithError(("no GPU device: " + reason).c_str());
        return nullptr;
    }
    auto project = std::make_unique<Bench::TypicalProject>();
    if (!project->error().empty()) {
        state.SkipWithError(project->error().c_str());
        return nullptr;
    }
    return project;
}

void playerTypicalProject(benchmark::State& state)
{
    auto project = openProject(state);
    if (!project)
        return;
    Edit::EditService& edit = project->edit();
    Event::EventService& events = project->events();
    auto anchors = Component::PreviewPanes::createAnchorList(edit);
    Render::RenderVideoWorker::Settings videoSettings;
    videoSettings.anchorList = anchors;
    videoSettings.vramCache = &project->caches().vramCache;
    Render::RenderVideoWorker video(edit, videoSettings);
    // As many workers as the editor makes on the cores this process may use (taskset -c 0,1
    // stands for a two-core machine).
    System::IniFile noSetting;
    Render::RenderWorkerPool pool(video, video.settings(), Render::RenderWorkerPool::readWorkerCount(noSetting));
    Render::RenderAudioWorker audio(edit, nullptr);
    Media::XAudio2Service sound;
    Render::RenderVideoPlayback playback(pool);
    Render::MoviePlayerService player(edit, playback, audio, sound, {});
    {
        Component::PreviewPanes panes(Component::PreviewServices { edit, events, video, &audio, &player, anchors,
            nullptr, nullptr, nullptr, [&sound](int v) { sound.setVolume(v); } });
        QWidget* window = panes.previewWidget();
        window->resize(984, 572);
        window->show();
        // Plays from frame 0 for the play time on the main loop, the player's timer ticking;
        // the clock's position when it stopped.
        const auto playFromStart = [&] {
            edit.setCurrentFrame(0);
            QTimer end;
            end.setSingleShot(true);
            QObject::connect(&end, &QTimer::timeout, [] { Platform::Gui::MainLoop::quit(); });
            player.play(Render::RenderTaskType::mainPlay, false);
            end.start(playSeconds * 1000);
            Platform::Gui::MainLoop::run();
            const double reached = player.position();
            player.stop(false);
            return reached;
        };
        // Once unmeasured: every worker reads the files and makes its drawing resources.
        playFromStart();
        for (auto _ : state) {
            // Over the clock from the end of the first second to the stop: the frames it
            // passed were each presented or dropped; a gap runs from one picture (or the
            // first second's end) to the next (or the stop).
            int presented = 0;
            double lastAt = settleSeconds;
            double maxLag = 0;
            double maxGap = 0;
            const int key = 0;
            events.frameReady.add(&key, [&](int pane, int frame) {
                if (pane != 1 || !player.isPlaying())
                    return;
                const double at = player.position();
                if (at < settleSeconds)
                    return;
                ++presented;
                maxGap = std::max(maxGap, at - lastAt);
                maxLag = std::max(maxLag, at - frame / 30.0);
                lastAt = at;
            });
            const double reached = playFromStart();
            events.frameReady.remove(&key);
            maxGap = std::max(maxGap, reached - lastAt);
            const double seconds = reached - settleSeconds;
            if (seconds <= 0) {
                state.SkipWithError("the clock did not pass its first second");
                break;
            }
            const double passed = seconds * 30;
            state.counters["presented_fps"] = presented / seconds;
            state.counters["dropped_fps"] = std::max(0.0, passed - presented) / seconds;
            state.counters["max_lag_ms"] = maxLag * 1000;
            state.counters["max_gap_ms"] = maxGap * 1000;
            state.counters["workers"] = pool.workerCount();
        }
    }
}
BENCHMARK(playerTypicalProject)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

void typicalProjectFrame(benchmark::State& state)
{
    auto project = openProject(state);
    if (!project)
        return;
    Render::RenderVideoWorker::Settings settings;
    settings.vramCache = &project->caches().vramCache;
    Render::RenderVideoWorker worker(project->edit(), settings);
    // Once unmeasured: the worker reads the files and makes its drawing resources.
    Bench::renderAndWait(worker, 0, 0);
    int frame = 0;
    const double cpuStart = Bench::processCpuSeconds();
    for (auto _ : state)
        Bench::renderAndWait(worker, 0, ++frame % Bench::TypicalProject::frameCount);
    const double frames = static_cast<double>(state.iterations());
    state.counters["cpu_ms_per_frame"] = frames > 0 ? (Bench::processCpuSeconds() - cpuStart) * 1000 / frames : 0;
}
BENCHMARK(typicalProjectFrame)->Unit(benchmark::kMillisecond)->UseRealTime();

// The frames of the project's first four seconds on as many workers as the editor makes on
// these cores, as fast as they go (as an export renders): frames a second, and the CPU
// time per frame, which grows when the workers' and the rasteriser's threads outnumber the
// cores and wait on one another.
void typicalProjectOnWorkers(benchmark::State& state)
{
    auto project = openProject(state);
    if (!project)
        return;
    Render::RenderVideoWorker::Settings settings;
    settings.vramCache = &project->caches().vramCache;
    Render::RenderVideoWorker first(project->edit(), settings);
    System::IniFile noSetting;
    Render::RenderWorkerPool pool(first, first.settings(), Render::RenderWorkerPool::readWorkerCount(noSetting));
    const auto renderAll = [&](int frames) {
        for (int frame = 0; frame < frames; ++frame)
            pool.requestFrame(Render::RenderTaskType::other, 0, frame,
                [](int32_t, Media::RenderBuffer&) { return Render::OrderedHandOver::HandOver([] {}); });
        pool.flush();
    };
    // Once unmeasured: every worker reads the files and makes its drawing resources.
    renderAll(pool.workerCount());
    constexpr int frames = 4 * Bench::TypicalProject::framesPerSecond;
    const double cpuStart = Bench::processCpuSeconds();
    for (auto _ : state)
        renderAll(frames);
    const double rendered = static_cast<double>(state.iterations()) * frames;
    state.counters["cpu_ms_per_frame"] = (Bench::processCpuSeconds() - cpuStart) * 1000 / rendered;
    state.counters["fps"] = benchmark::Counter(rendered, benchmark::Counter::kIsRate);
    state.counters["workers"] = pool.workerCount();
}
BENCHMARK(typicalProjectOnWorkers)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

} // namespace
