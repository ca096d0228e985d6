// The movie player's steady-state cost: the five-layer 1920 × 1080 scene played in real
// time at 30 frames per second through the render workers (as many as the editor makes on
// this machine's cores, the look-ahead spread over them), the player's 12 ms tick and the
// sound output (SDL's dummy driver). Reported as the whole process's CPU use while playing
// (100 % = one core busy) with the frames presented and dropped per second.
#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <thread>

#include "FiveLayerScene.h"
#include "FrameFigures.h"
#include "GpuOrSkip.h"
#include "edit/EditService.h"
#include "edit/Scene.h"
#include "edit/UpdateSection.h"
#include "foundation/EventService.h"
#include "foundation/IniFile.h"
#include "foundation/Singleton.h"
#include "media/XAudio2Service.h"
#include "render/CacheService.h"
#include "render/MoviePlayerService.h"
#include "render/RenderAudioWorker.h"
#include "render/RenderVideoPlayback.h"
#include "render/RenderVideoWorker.h"
#include "render/RenderWorkerPool.h"

namespace {

using Clock = std::chrono::steady_clock;

using Bench::processCpuSeconds;

// The media services, the caches, the five-layer project, both render workers and the player.
struct Playback {
    // Builds the parts in dependency order: the cache service has to be held before its
    // singleton's video memory cache is handed to the worker, and the project and folder must
    // exist before the scene is filled.
    Playback()
    {
        events = std::make_unique<System::Singleton<Event::EventService>::Hold>();
        caches = std::make_unique<System::Singleton<Cache::CacheService>::Hold>(
            std::make_shared<Bench::StillImageFiles>(), settings);
        edit = std::make_unique<Edit::EditService>(nullptr, nullptr, nullptr);
        folder = std::filesystem::temp_directory_path() / "vetrel2-player-bench";
        std::filesystem::create_directories(folder);
        buildScene();
        Render::RenderVideoWorker::Settings workerSettings;
        workerSettings.vramCache = &System::Singleton<Cache::CacheService>::getInstance().vramCache;
        videoWorker = std::make_unique<Render::RenderVideoWorker>(*edit, workerSettings);
        // The pool is built over the first worker and copies its settings, so both render with the
        // same cache.
        pool = std::make_unique<Render::RenderWorkerPool>(*videoWorker, videoWorker->settings(),
            Render::RenderWorkerPool::workersFor(
                Render::RenderWorkerPool::usableCores(), Render::RenderWorkerPool::rendererInUse()));
        audioWorker = std::make_unique<Render::RenderAudioWorker>(*edit, nullptr);
        video = std::make_unique<Render::RenderVideoPlayback>(*pool);
        Render::MoviePlayerService::Settings playerSettings;
        playerSettings.clock = Render::PlayerClock::steady();
        // No timer runs here: the player hands over its tick function, and playFor calls it from
        // the benchmark's own thread.
        playerSettings.startTicks = [this](std::function<void()> run) { tick = std::move(run); };
        // An empty tick also ends playFor's loop, so a player that stops early does not leave it
        // spinning.
        playerSettings.stopTicks = [this] { tick = nullptr; };
        player = std::make_unique<Render::MoviePlayerService>(
            *edit, *video, *audioWorker, sound, std::move(playerSettings));
        (*events)->frameReady.add(this, [this](int, int) { ++presented; });
    }
    // The handler goes first because it captures this. The player is then destroyed while tick,
    // which its callbacks assign, still exists; the members' own order would destroy tick before
    // it. The folder is deleted only once the workers and the project are gone, and a failure to
    // delete it is ignored.
    ~Playback()
    {
        (*events)->frameReady.remove(this);
        player.reset();
        video.reset();
        audioWorker.reset();
        pool.reset();
        videoWorker.reset();
        edit.reset();
        std::error_code ignored;
        std::filesystem::remove_all(folder, ignored);
    }

    void buildScene()
    {
        // Stays open until the function returns, so it spans both the added layers and the choice
        // of scene.
        Edit::UpdateSection section(*edit);
        Bench::addFiveLayers(*edit->project.getOrCreateScene(0), folder, lastFrame);
        edit->setCurrentScene(0);
    }

    // Ticks the player every 12 ms, as the main loop's timer does, for the given time.
    void playFor(std::chrono::milliseconds length)
    {
        const auto end = Clock::now() + length;
        auto next = Clock::now();
        while (Clock::now() < end && tick) {
            tick();
            // The deadline advances from the previous deadline, not from now, so delays do not add
            // up. If the first tick takes 20 ms, the 12 ms deadline has passed and the second tick
            // runs at once; the next one is due at 24 ms.
            next += std::chrono::milliseconds(12);
            std::this_thread::sleep_until(next);
        }
    }

    // At 30 frames a second this is about 55 minutes, so the 6.5 seconds of play never reach the
    // end.
    static constexpr int lastFrame = 100000;
    Bench::GpuServices gpu;
    System::IniFile settings;
    std::unique_ptr<System::Singleton<Event::EventService>::Hold> events;
    std::unique_ptr<System::Singleton<Cache::CacheService>::Hold> caches;
    std::unique_ptr<Edit::EditService> edit;
    std::filesystem::path folder;
    std::unique_ptr<Render::RenderVideoWorker> videoWorker;
    std::unique_ptr<Render::RenderWorkerPool> pool;
    std::unique_ptr<Render::RenderAudioWorker> audioWorker;
    std::unique_ptr<Render::RenderVideoPlayback> video;
    Media::XAudio2Service sound;
    std::unique_ptr<Render::MoviePlayerService> player;
    std::function<void()> tick;
    // Runs on through the warm-up and is never reset; a measurement takes the difference of two
    // readings.
    int presented = 0;
};

void playerSteadyState(benchmark::State& state)
{
    // Has to come before Playback, whose first member already sets up the GPU services.
    if (!Bench::gpuOrSkip(state))
        return;
    Playback playback;
    constexpr auto warmUp = std::chrono::milliseconds(1500);
    constexpr auto measured = std::chrono::seconds(5);
    for (auto _ : state) {
        playback.player->play(Render::RenderTaskType::mainPlay, false);
        playback.playFor(warmUp); // images decoded, buffers filled
        // The three starting values are read after the warm-up, so decoding and buffer filling are
        // not charged to the steady state.
        const int presentedBefore = playback.presented;
        const int32_t frameBefore = playback.player->playFrame();
        const double cpuBefore = processCpuSeconds();
        const auto start = Clock::now();
        playback.playFor(measured);
        // The time that really passed, since playFor checks its end only between ticks and can
        // overrun it.
        const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
        const double cpu = processCpuSeconds() - cpuBefore;
        const int shown = playback.presented - presentedBefore;
        const int advanced = playback.player->playFrame() - frameBefore;
        // Stopped only after all readings, so the cost of stopping is not in them.
        playback.player->stop(false);
        // 10 CPU seconds over 5 seconds of play give 200, two cores' worth.
        state.counters["cpu_percent"] = cpu / seconds * 100;
        state.counters["presented_fps"] = shown / seconds;
        // If the play position moved 150 frames in 5 seconds and 140 were presented, 2 a second
        // were dropped. A picture counted across the edge of the interval could make the
        // difference negative, hence the floor of 0.
        state.counters["dropped_fps"] = std::max(0, advanced - shown) / seconds;
    }
}
// One iteration is one whole play; its reported time includes the warm-up, while the counters
// cover only the measured part.
BENCHMARK(playerSteadyState)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

} // namespace
