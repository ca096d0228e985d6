// A new user's 1920 × 1080 project (TypicalProject.h) played in real time through the real
// render workers (as many as the editor makes on these cores), the movie player on its
// 12 ms timer and the preview pane drawing what it presents. From the second second of the
// clock on: pictures presented and frames dropped per second, the largest lag of a
// presented frame behind the clock, the longest gap between two presented pictures, and
// the frames a second drawn and read back but never presented (their CPU time wasted).
// Beside it, what one frame of the project costs one worker: the CPU time of every thread
// (the rasteriser's included) per frame, frames rendered one after another; and the frames
// the workers render a second when nothing holds them back. The floor row splits that CPU
// time by the frame's pixel work, each part on its own, against the rasteriser's cost of
// one pass over a whole frame, and gives the presented rate the CPU allows on 8 cores and
// on 2.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QTimer>
#include <QWidget>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "FrameFigures.h"
#include "HalfFloat.h"
#include "RasteriserBusy.h"
#include "RenderStudio.h"
#include "TypicalProject.h"
#include "builtin/blur/GlowFilter.h"
#include "builtin/color/ColorFilter.h"
#include "builtin/common/FilterPass.h"
#include "effect/context/VideoContext.h"
#include "media/LockedImage.h"
#include "media/ResourceBuffer.h"
#include "media/ShaderSet.h"
#include "media/XAudio2Service.h"
#include "platform/gpu/Fence.h"
#include "platform/gui/MainLoop.h"
#include "render/MoviePlayerService.h"
#include "render/RenderAudioWorker.h"
#include "render/RenderVideoPlayback.h"
#include "render/RenderVideoPlaybackProbe.h"
#include "render/RenderVideoWorker.h"
#include "render/RenderWorkerPool.h"
#include "support/GpuStart.h"
#include "ui/preview/AnchorList.h"
#include "ui/preview/PreviewPanes.h"

namespace {

double secondsSince(std::chrono::steady_clock::time_point start)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// The frames a second at which the rasteriser would be busy all the time, from a rate and
// the share of the time it was busy at that rate (none where it was not sampled).
double rasteriserBound(double fps, double busy) { return busy > 0 ? fps / busy : 0; }

// When a play's first frame was drawn and its first and fifth new picture presented, in
// seconds after the play began (negative: not).
struct PlayStart {
    double delivered = -1;
    double first = -1;
    double fifth = -1;
};

// The start as a user sees it after Space: the first picture as soon as its frame is drawn
// (no wait for a pre-roll beyond it), and the next four at the rate the workers deliver
// (rendererFps), not held back.
void printStart(const char* which, const PlayStart& start, double rendererFps)
{
    std::fprintf(stderr, "%s play: first frame drawn %.0f ms after play, first new picture %.0f ms, fifth %.0f ms",
        which, start.delivered * 1000, start.first * 1000, start.fifth * 1000);
    if (rendererFps <= 0 || start.first < 0 || start.fifth < 0) {
        std::fprintf(stderr, "\n");
        return;
    }
    // A picture waits for the player's next tick, and the workers hand frames over in
    // pairs: one tick and one frame time of slack.
    const double tick = 0.012;
    const double firstAllowed = start.delivered + tick;
    const double fifthAllowed = start.first + 5 / rendererFps + tick;
    std::fprintf(stderr,
        "; goal: the first within a tick of its frame (%.0f ms), the fifth within 5 of the renderer's frame times "
        "(%.1f fps) of the first (%.0f ms): %s\n",
        firstAllowed * 1000, rendererFps, fifthAllowed * 1000,
        start.first <= firstAllowed && start.fifth <= fifthAllowed ? "met" : "NOT met");
}

constexpr int playSeconds = 8;
constexpr double settleSeconds = 1.0;

// The player's look-ahead, counting the frames the workers drew and read back for it
// from the end of the first second on: those never presented cost their CPU for nothing.
class CountingPlayback : public Render::PlaybackVideo {
public:
    explicit CountingPlayback(Render::PlaybackVideo& inner)
        : inner_(inner)
    {
    }
    void requestFrame(Render::RenderTaskType mode, int32_t sceneId, int32_t frame, FrameCallback callback) override
    {
        inner_.requestFrame(mode, sceneId, frame,
            [this, callback = std::move(callback)](int32_t at, std::shared_ptr<Media::LockedImage> picture) {
                if (player && player->isPlaying()) {
                    if (player->position() >= settleSeconds)
                        ++delivered;
                    double none = -1;
                    firstDelivered.compare_exchange_strong(none, secondsSince(playStart));
                }
                callback(at, std::move(picture));
            });
    }
    size_t queuedTasks() override { return inner_.queuedTasks(); }
    void setPlayFrame(int32_t frame) override { inner_.setPlayFrame(frame); }
    void cancel(Render::RenderTaskType mode) override { inner_.cancel(mode); }
    void flush() override { inner_.flush(); }
    void setFramesPerDraw(double frames) override { inner_.setFramesPerDraw(frames); }

    Render::MoviePlayerService* player = nullptr;
    std::atomic<int> delivered { 0 };
    // When the play began, and how long after it the first frame came (negative: not yet).
    std::chrono::steady_clock::time_point playStart;
    std::atomic<double> firstDelivered { -1 };

private:
    Render::PlaybackVideo& inner_;
};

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
    if (!TestSupport::gpuAvailable(reason)) {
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

// Spinning threads on some of the cores, from construction to destruction: another
// program busy beside the editor.
class BusyLoad {
public:
    explicit BusyLoad(unsigned threads)
    {
        for (unsigned i = 0; i < threads; ++i)
            threads_.emplace_back([this] {
                while (!stop_.load(std::memory_order_relaxed))
                    benchmark::DoNotOptimize(spins_ += 1);
            });
    }
    ~BusyLoad()
    {
        stop_ = true;
        for (std::thread& thread : threads_)
            thread.join();
    }
    BusyLoad(const BusyLoad&) = delete;
    BusyLoad& operator=(const BusyLoad&) = delete;

private:
    std::atomic<bool> stop_ { false };
    // Each thread's own count would do; one shared keeps them busy on the memory bus as well.
    std::atomic<uint64_t> spins_ { 0 };
    std::vector<std::thread> threads_;
};

// Argument 0: the machine otherwise quiet; 1: beside a busy load that takes half the cores
// this process may use. The longest hold (one picture presented the longest) is also given
// in frame times of the scene and of the renderer (one over the frames a second the workers
// delivered for playback in that run): the player should spread what the renderer
// manages, so whenever it manages 4 frames a second no picture stays over 4 of its frame
// times.
void playerTypicalProject(benchmark::State& state)
{
    const bool busy = state.range(0) == 1;
    const unsigned loadThreads = busy ? std::max(1u, Render::RenderWorkerPool::usableCores() / 2) : 0;
    state.SetLabel(busy ? "beside a busy load on " + std::to_string(loadThreads) + " cores" : "quiet");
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
    CountingPlayback counting(playback);
    Render::MoviePlayerService player(edit, counting, audio, sound, {});
    counting.player = &player;
    {
        Component::PreviewPanes panes(Component::PreviewServices { edit, events, video, &audio, &player, anchors,
            nullptr, nullptr, nullptr, [&sound](int v) { sound.setVolume(v); } });
        QWidget* window = panes.previewWidget();
        window->resize(984, 572);
        window->show();
        // The start of each play: when the first and the fifth new picture were presented,
        // in seconds after the play began (negative: not yet).
        double firstPicture = -1, fifthPicture = -1;
        int picturesSinceStart = 0;
        const int startKey = 0;
        events.frameReady.add(&startKey, [&](int pane, int) {
            // Not the still of the cursor's frame, which the pane may show after the play began.
            if (pane != 1 || !player.isPlaying() || counting.firstDelivered.load() < 0)
                return;
            ++picturesSinceStart;
            if (picturesSinceStart == 1)
                firstPicture = secondsSince(counting.playStart);
            if (picturesSinceStart == 5)
                fifthPicture = secondsSince(counting.playStart);
        });
        // Plays from frame 0 for the play time on the main loop, the player's timer ticking;
        // the clock's position when it stopped.
        const auto playFromStart = [&] {
            edit.setCurrentFrame(0);
            QTimer end;
            end.setSingleShot(true);
            QObject::connect(&end, &QTimer::timeout, [] { Platform::Gui::MainLoop::quit(); });
            firstPicture = fifthPicture = -1;
            picturesSinceStart = 0;
            counting.firstDelivered = -1;
            counting.playStart = std::chrono::steady_clock::now();
            player.play(Render::RenderTaskType::mainPlay, false);
            end.start(playSeconds * 1000);
            Platform::Gui::MainLoop::run();
            const double reached = player.position();
            player.stop(false);
            return reached;
        };
        // Once unmeasured: every worker reads the files and makes its drawing resources,
        // as on a new user's first play.
        playFromStart();
        const PlayStart firstPlay { counting.firstDelivered.load(), firstPicture, fifthPicture };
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
            counting.delivered = 0;
            const size_t madeBefore = Render::RenderVideoPlaybackProbe::picturesMade(playback);
            std::unique_ptr<BusyLoad> load = busy ? std::make_unique<BusyLoad>(loadThreads) : nullptr;
            Bench::RasteriserBusy rasteriser;
            const double reached = playFromStart();
            const double rasteriserBusy = rasteriser.stop();
            load.reset();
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
            state.counters["wasted_fps"] = std::max(0, counting.delivered.load() - presented) / seconds;
            state.counters["workers"] = pool.workerCount();
            const double deliveredFps = counting.delivered.load() / seconds;
            const double holdRendererFrames = maxGap * deliveredFps;
            state.counters["max_hold_frames"] = maxGap * 30;
            state.counters["max_hold_renderer_frames"] = holdRendererFrames;
            // Pictures made anew for the measured play; the rest were pictures used before.
            const size_t made = Render::RenderVideoPlaybackProbe::picturesMade(playback) - madeBefore;
            state.counters["pictures_made"] = static_cast<double>(made);
            std::fprintf(stderr,
                "typical project played %s on %d workers (%s): %.1f pictures a second presented of %.1f "
                "delivered; longest hold %.0f ms = %.1f scene frame times = %.1f of the renderer's; %zu "
                "pictures made anew for %d delivered. Goal: no hold over 4 of the renderer's frame times "
                "when it delivers 4 a second or more: %s\n",
                busy ? ("beside a busy load on " + std::to_string(loadThreads) + " cores").c_str() : "quiet",
                pool.workerCount(), Render::RenderWorkerPool::rendererInUse().c_str(), presented / seconds,
                deliveredFps, maxGap * 1000, maxGap * 30, holdRendererFrames, made, counting.delivered.load(),
                deliveredFps < 4              ? "not asked (the renderer delivers under 4 a second here)"
                    : holdRendererFrames <= 4 ? "met"
                                              : "NOT met");
            if (!busy) {
                std::fprintf(stderr, "goal quiet: 15 pictures a second or more: %.1f, %s\n", presented / seconds,
                    presented / seconds >= 15 ? "met" : "NOT met");
                if (rasteriserBusy > 0) {
                    state.counters["rasteriser_busy"] = rasteriserBusy;
                    std::fprintf(stderr,
                        "  bound: the rasteriser was busy %.0f%% of the play; busy all the time it would deliver "
                        "%.1f frames a second\n",
                        rasteriserBusy * 100, rasteriserBound(deliveredFps, rasteriserBusy));
                }
            }
            const PlayStart measured { counting.firstDelivered.load(), firstPicture, fifthPicture };
            printStart("first (files read, drawing resources made)", firstPlay, deliveredFps);
            printStart("measured", measured, deliveredFps);
            state.counters["first_picture_ms"] = measured.first * 1000;
            state.counters["fifth_picture_ms"] = measured.fifth * 1000;
        }
        events.frameReady.remove(&startKey);
    }
}
BENCHMARK(playerTypicalProject)->Arg(0)->Arg(1)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

// The project with one render worker over it, the way the frame rows render it; both null
// after the reason was given to the state.
struct ProjectWorker {
    std::unique_ptr<Bench::TypicalProject> project;
    std::unique_ptr<Render::RenderVideoWorker> worker;
};

ProjectWorker openWithWorker(benchmark::State& state)
{
    ProjectWorker opened { openProject(state), nullptr };
    if (!opened.project)
        return opened;
    Render::RenderVideoWorker::Settings settings;
    settings.vramCache = &opened.project->caches().vramCache;
    opened.worker = std::make_unique<Render::RenderVideoWorker>(opened.project->edit(), settings);
    return opened;
}

void typicalProjectFrame(benchmark::State& state)
{
    const ProjectWorker opened = openWithWorker(state);
    if (!opened.project)
        return;
    Render::RenderVideoWorker& worker = *opened.worker;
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

// What the typical project's frames cost on a number of workers, kept for the goal line.
struct WorkerRow {
    double fps = 0;
    double cpuMsPerFrame = 0;
    double coresBusy = 0;
    double rasteriserBusy = -1; // share of the time; negative where not sampled
};

std::map<int, WorkerRow>& workerRows()
{
    static std::map<int, WorkerRow> rows;
    return rows;
}

// The frames of the project's first four seconds on 1, 2 or 4 workers, as fast as they go
// (as an export renders): frames a second, the CPU time per frame (it grows when the
// workers' and the rasteriser's threads outnumber the cores and wait on one another), the
// cores kept busy, and the share of the time the rasteriser was at work with the rate it
// bounds them to. Two workers should overlap: one drawing while the other waits for the
// rasteriser or reads its frame back.
void typicalProjectOnWorkers(benchmark::State& state)
{
    auto project = openProject(state);
    if (!project)
        return;
    const int count = static_cast<int>(state.range(0));
    Render::RenderVideoWorker::Settings settings;
    settings.vramCache = &project->caches().vramCache;
    Render::RenderVideoWorker first(project->edit(), settings);
    Render::RenderWorkerPool pool(first, first.settings(), count);
    const auto renderAll = [&](int frames) {
        for (int frame = 0; frame < frames; ++frame)
            pool.requestFrame(Render::RenderTaskType::other, 0, frame,
                [](int32_t, Media::RenderBuffer&) { return Render::OrderedHandOver::HandOver([] {}); });
        pool.flush();
    };
    // Once unmeasured: every worker reads the files and makes its drawing resources.
    renderAll(pool.workerCount());
    constexpr int frames = 4 * Bench::TypicalProject::framesPerSecond;
    WorkerRow row;
    for (auto _ : state) {
        Bench::RasteriserBusy rasteriser;
        const double cpuStart = Bench::processCpuSeconds();
        const auto start = std::chrono::steady_clock::now();
        renderAll(frames);
        const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        const double cpu = Bench::processCpuSeconds() - cpuStart;
        row = { frames / seconds, cpu * 1000 / frames, cpu / seconds, rasteriser.stop() };
    }
    state.counters["fps"] = row.fps;
    state.counters["cpu_ms_per_frame"] = row.cpuMsPerFrame;
    state.counters["cores_busy"] = row.coresBusy;
    state.counters["workers"] = pool.workerCount();
    if (row.rasteriserBusy >= 0) {
        state.counters["rasteriser_busy"] = row.rasteriserBusy;
        state.counters["fps_rasteriser_allows"] = rasteriserBound(row.fps, row.rasteriserBusy);
    }
    workerRows()[count] = row;
    const unsigned cores = Render::RenderWorkerPool::usableCores();
    std::fprintf(stderr, "typical project on %d worker%s: %.1f fps, %.0f ms CPU a frame, %.1f of %u cores busy", count,
        count == 1 ? "" : "s", row.fps, row.cpuMsPerFrame, row.coresBusy, cores);
    if (row.rasteriserBusy >= 0)
        std::fprintf(stderr, "; the rasteriser busy %.0f%% of the time", row.rasteriserBusy * 100);
    std::fprintf(stderr, "\n");
    if (row.rasteriserBusy >= 0)
        std::fprintf(stderr,
            "  bound: the rasteriser takes one scene at a time for all workers; busy all the time it would "
            "allow %.1f fps\n",
            rasteriserBound(row.fps, row.rasteriserBusy));
    const auto one = workerRows().find(1);
    const auto two = workerRows().find(2);
    if (count == 2 && one != workerRows().end()) {
        const double ratio = two->second.fps / one->second.fps;
        const double bound = rasteriserBound(two->second.fps, two->second.rasteriserBusy);
        std::fprintf(stderr, "goal on four free cores: 2 workers >= 1.7x one worker: %.2fx, %s", ratio,
            ratio >= 1.7 ? "met" : "NOT met");
        if (ratio < 1.7 && bound > 0 && bound < 1.7 * one->second.fps)
            std::fprintf(
                stderr, " (the rasteriser allows %.1f fps = %.2fx one worker)", bound, bound / one->second.fps);
        if (ratio < 1.7 && cores * 1000 / two->second.cpuMsPerFrame < 1.7 * one->second.fps)
            std::fprintf(stderr, " (the CPU allows %.1f fps on %u cores = %.2fx one worker)",
                cores * 1000 / two->second.cpuMsPerFrame, cores,
                cores * 1000 / two->second.cpuMsPerFrame / one->second.fps);
        std::fprintf(stderr, "\n");
    }
}
BENCHMARK(typicalProjectOnWorkers)->Arg(1)->Arg(2)->Arg(4)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

// The CPU time of every thread per call of draw, each call waited for until the GPU has
// drawn it; one call first, unmeasured, makes the drawing resources.
double cpuMsPerCall(int calls, const std::function<void()>& draw)
{
    draw();
    Platform::Gpu::Fence::place()->wait();
    const double start = Bench::processCpuSeconds();
    for (int call = 0; call < calls; ++call) {
        draw();
        Platform::Gpu::Fence::place()->wait();
    }
    return (Bench::processCpuSeconds() - start) * 1000 / calls;
}

// The project's 960 × 540 orange picture in the working format; varied, each pixel's orange
// a little darker or lighter than its neighbours', so that the glow's light is nowhere one
// value.
std::unique_ptr<Media::ResourceBuffer> projectPicture(bool varied = false)
{
    constexpr uint32_t width = 960, height = 540;
    std::vector<uint16_t> halves;
    halves.reserve(size_t { width } * height * 4);
    for (uint32_t y = 0; y < height; ++y)
        for (uint32_t x = 0; x < width; ++x) {
            const float shade = varied ? 0.8f + 0.2f * static_cast<float>((x * 7 + y * 13) % 17) / 16 : 1;
            const uint16_t orange[4]
                = { Bench::toHalf(shade), Bench::toHalf(shade * 165 / 255.0f), 0, Bench::toHalf(1) };
            halves.insert(halves.end(), std::begin(orange), std::end(orange));
        }
    auto picture = std::make_unique<Media::ResourceBuffer>(width, height);
    picture->createTexture2D(halves.data(), width * 8);
    return picture;
}

// The project's picture, colour-corrected, and its glow with and without the streaks (the
// glow at spread 0 draws none), as the floor rows measure them.
struct PictureGlow {
    explicit PictureGlow(bool varied = false)
        : picture(projectPicture(varied))
    {
        colour.createCommonResource();
        colour.brightness.setValue(120, 0);
        glow.createCommonResource();
        glowWithoutStreaks.createCommonResource();
        glowWithoutStreaks.spread.setValue(0, 0);
        context.object = &frames;
        context.sceneWidth = 1920;
        context.sceneHeight = 1080;
        lit = colour.filterVideo(context, picture->share());
    }
    double colourMs(int calls)
    {
        return cpuMsPerCall(calls, [&] { benchmark::DoNotOptimize(colour.filterVideo(context, picture->share())); });
    }
    double glowMs(int calls, Effect::GlowFilter& filter)
    {
        return cpuMsPerCall(calls, [&] { benchmark::DoNotOptimize(filter.filterVideo(context, lit->share())); });
    }

    const std::unique_ptr<Media::ResourceBuffer> picture;
    Effect::ColorFilter colour;
    Effect::GlowFilter glow;
    Effect::GlowFilter glowWithoutStreaks;
    Effect::ObjectFrames frames;
    Effect::VideoContext context;
    std::unique_ptr<Media::ResourceBuffer> lit;
};

// The floor of the project's frame on this machine: its CPU time split into the picture's
// colour correction and glow (the glow's streaks apart: the glow at spread 0 draws none),
// and the rest (the movie, the fade, the text, composing and reading back the frame), each
// also in passes over a whole 1920 × 1080 frame at the rasteriser's per-pixel cost of a
// bare copy pass. Where the frame's CPU time exceeds the cores' time for 30 frames a
// second, no scheduling of the workers presents 30 a second here.
void typicalProjectFloor(benchmark::State& state)
{
    const ProjectWorker opened = openWithWorker(state);
    if (!opened.project)
        return;
    Render::RenderVideoWorker& worker = *opened.worker;
    const auto frameSized = std::make_unique<Media::ResourceBuffer>(1920, 1080);
    PictureGlow picture;
    Shader::ShaderSet& shaders = Effect::FilterPass::shaderSet("Bench::typicalProjectFloor", *frameSized);
    for (auto _ : state) {
        int frame = 0;
        const double frameMs
            = cpuMsPerCall(8, [&] { Bench::renderAndWait(worker, 0, ++frame % Bench::TypicalProject::frameCount); });
        const double passMs = cpuMsPerCall(20, [&] {
            benchmark::DoNotOptimize(Effect::FilterPass::drawWith(
                "Bench::typicalProjectFloor", shaders.copy, *frameSized, 1920, 1080, {}, {}));
        });
        const double colourMs = picture.colourMs(20);
        const double glowMs = picture.glowMs(6, picture.glow);
        const double glowBaseMs = picture.glowMs(6, picture.glowWithoutStreaks);
        const double streaksMs = std::max(0.0, glowMs - glowBaseMs);
        const double restMs = std::max(0.0, frameMs - colourMs - glowMs);
        state.counters["frame_cpu_ms"] = frameMs;
        state.counters["pass_1080p_cpu_ms"] = passMs;
        state.counters["colour_cpu_ms"] = colourMs;
        state.counters["glow_cpu_ms"] = glowMs;
        state.counters["glow_streaks_cpu_ms"] = streaksMs;
        state.counters["rest_cpu_ms"] = restMs;
        state.counters["frame_in_passes"] = frameMs / passMs;
        state.counters["fps_cpu_allows_8"] = 8 * 1000 / frameMs;
        state.counters["fps_cpu_allows_2"] = 2 * 1000 / frameMs;
        std::fprintf(stderr,
            "typical frame %.0f ms CPU = %.1f whole-frame passes of %.1f ms: colour %.1f, glow %.0f (its "
            "streaks %.0f = %.1f passes), the rest %.0f (%.1f passes). The CPU allows %.1f presented fps on 8 "
            "cores, %.1f on 2 (goal 30): %s\n",
            frameMs, frameMs / passMs, passMs, colourMs, glowMs, streaksMs, streaksMs / passMs, restMs, restMs / passMs,
            8 * 1000 / frameMs, 2 * 1000 / frameMs, 8 * 1000 / frameMs >= 30 ? "within reach" : "out of reach");
    }
}
BENCHMARK(typicalProjectFloor)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

// The glow of the project's picture alone (argument 0), as the floor row measures it, or of
// the varied picture (1), whose light is nowhere one value, in five rounds of six calls for
// a spread: its CPU time and that of its streaks (the glow less the same glow at spread 0,
// which draws none), the fastest round and the slowest.
void typicalProjectGlow(benchmark::State& state)
{
    const ProjectWorker opened = openWithWorker(state);
    if (!opened.project)
        return;
    PictureGlow picture(state.range(0) == 1);
    state.SetLabel(state.range(0) == 1 ? "varied picture" : "the project's picture");
    for (auto _ : state) {
        std::vector<double> glows, streaks;
        for (int round = 0; round < 5; ++round) {
            const double glowMs = picture.glowMs(6, picture.glow);
            const double baseMs = picture.glowMs(6, picture.glowWithoutStreaks);
            glows.push_back(glowMs);
            streaks.push_back(std::max(0.0, glowMs - baseMs));
        }
        std::sort(glows.begin(), glows.end());
        std::sort(streaks.begin(), streaks.end());
        state.counters["glow_cpu_ms_min"] = glows.front();
        state.counters["glow_cpu_ms_max"] = glows.back();
        state.counters["glow_streaks_cpu_ms_min"] = streaks.front();
        state.counters["glow_streaks_cpu_ms_max"] = streaks.back();
    }
}
BENCHMARK(typicalProjectGlow)->Arg(0)->Arg(1)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

} // namespace
