// A new user's 1920 × 1080 project played in real time: a movie with its sound (made with
// ffmpeg here), a picture with 色調補正, グロー and a fade in and out, and a text, through
// the real render workers (as many as the editor makes on these cores), the movie player
// on its 12 ms timer and the preview pane drawing what it presents. From the second second
// of the clock on: pictures presented and frames dropped per second, the largest lag of a
// presented frame behind the clock, and the longest gap between two presented pictures.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QTimer>
#include <QWidget>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include <sched.h>

#include "FiveLayerScene.h"
#include "builtin/common/BuiltinEffects.h"
#include "builtin/common/MediaFileAccess.h"
#include "catalogue/EffectService.h"
#include "edit/EditService.h"
#include "edit/EffectManager.h"
#include "edit/ProjectFile.h"
#include "edit/Scene.h"
#include "edit/UndoService.h"
#include "edit/UpdateSection.h"
#include "foundation/EventService.h"
#include "foundation/IniFile.h"
#include "foundation/SettingService.h"
#include "foundation/Singleton.h"
#include "foundation/StringHelper.h"
#include "media/FontManager.h"
#include "media/XAudio2Service.h"
#include "platform/gpu/Device.h"
#include "platform/gui/MainLoop.h"
#include "plugin/InputService.h"
#include "plugin/InputServiceAccess.h"
#include "render/CacheService.h"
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

bool run(const std::string& command) { return std::system(command.c_str()) == 0; }

// The movie with its sound and the picture, made by ffmpeg; the project naming them.
bool makeProject(const std::filesystem::path& folder)
{
    const std::string movie = (folder / "movie.avi").string();
    const std::string picture = (folder / "picture.png").string();
    if (!std::filesystem::exists(movie)
        && !run("ffmpeg -hide_banner -loglevel error -y -f lavfi -i testsrc2=s=1920x1080:r=30:d=12 -f lavfi -i "
                "sine=frequency=440:sample_rate=48000:duration=12 -c:v mjpeg -q:v 5 -pix_fmt yuvj420p -c:a pcm_s16le "
            + movie))
        return false;
    if (!std::filesystem::exists(picture)
        && !run("ffmpeg -hide_banner -loglevel error -y -f lavfi -i color=c=orange:s=960x540 -frames:v 1 " + picture))
        return false;
    std::ofstream project(folder / "typical.vtp2", std::ios::binary);
    project << "[scene.0]\nscene=0\nname=Root\nvideo.width=1920\nvideo.height=1080\nvideo.rate=30\nvideo.scale=1\n"
               "audio.rate=48000\n"
               "[0]\nlayer=0\nframe=0,359\n[0.0]\neffect.name=動画ファイル\nファイル="
            << movie
            << "\n[0.1]\neffect.name=標準描画\n"
               "[1]\nlayer=1\nframe=0,359\n[1.0]\neffect.name=音声ファイル\nファイル="
            << movie
            << "\n[1.1]\neffect.name=音声再生\n"
               "[2]\nlayer=2\nframe=0,359\n[2.0]\neffect.name=画像ファイル\nファイル="
            << picture
            << "\n[2.1]\neffect.name=色調補正\n明るさ=120\n[2.2]\neffect.name=グロー\n"
               "[2.3]\neffect.name=フェード\nイン=0.5\nアウト=0.5\n[2.4]\neffect.name=標準描画\n"
               "[3]\nlayer=3\nframe=0,359\n[3.0]\neffect.name=テキスト\nテキスト=Typical project\n"
               "[3.1]\neffect.name=標準描画\n";
    return project.good();
}

QApplication& application()
{
    static int argc = 1;
    static char name[] = "render_bench";
    static char* argv[] = { name, nullptr };
    static QApplication* app = QApplication::instance() ? nullptr : new QApplication(argc, argv);
    return app ? *app : *static_cast<QApplication*>(QApplication::instance());
}

void playerTypicalProject(benchmark::State& state)
{
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    application();
    std::string reason;
    if (!Platform::Gpu::Device::available(&reason)) {
        state.SkipWithError(("no GPU device: " + reason).c_str());
        return;
    }
    const auto folder = std::filesystem::temp_directory_path() / "vetrel2-player-typical-bench";
    std::filesystem::create_directories(folder);
    if (!makeProject(folder)) {
        state.SkipWithError("ffmpeg could not make the movie (scripts/bench installs it)");
        return;
    }

    Bench::GpuServices gpu;
    System::IniFile settings;
    System::Singleton<Setting::SettingService>::Hold settingService;
    System::Singleton<Event::EventService>::Hold events;
    System::Singleton<Media::FontManager>::Hold fonts(Media::FontManager::environmentLocale(), L"Noto Sans CJK JP");
    System::Singleton<Effect::EffectService>::Hold effects(
        [](const std::wstring& text) { std::fprintf(stderr, "%s\n", System::toNarrow(text).c_str()); },
        Effect::BuiltinEffects::classes());
    Edit::EffectManager::installOperations();
    Plugin::InputService input(settings, Plugin::InputService::Hooks {});
    input.updateExtTypeList();
    System::Singleton<Cache::CacheService>::Hold caches(std::make_shared<Plugin::InputServiceAccess>(input), settings);
    Effect::MediaFileAccess::install(
        *caches, [&input](const std::wstring& extension) { return input.isImageExtension(extension); });
    Undo::UndoService undo { nullptr };
    Edit::EditService edit(&*events, &undo, nullptr);
    {
        Edit::UpdateSection section(edit);
        Edit::ProjectFile::loadProjectFile(edit.project, System::toWide((folder / "typical.vtp2").string()));
        edit.setCurrentScene(0);
    }

    auto anchors = Component::PreviewPanes::createAnchorList(edit);
    Render::RenderVideoWorker::Settings videoSettings;
    videoSettings.anchorList = anchors;
    videoSettings.vramCache = &caches->vramCache;
    Render::RenderVideoWorker video(edit, videoSettings);
    // As many workers as the editor makes on a machine of the cores this process may use
    // (taskset -c 0,1 stands for a two-core machine).
    cpu_set_t cores;
    const int usable = sched_getaffinity(0, sizeof cores, &cores) == 0 ? CPU_COUNT(&cores) : 1;
    Render::RenderWorkerPool pool(
        video, video.settings(), Render::RenderWorkerPool::workersForCores(static_cast<unsigned>(usable)));
    Render::RenderAudioWorker audio(edit, nullptr);
    Media::XAudio2Service sound;
    Render::RenderVideoPlayback playback(pool);
    Render::MoviePlayerService player(edit, playback, audio, sound, {});
    {
        Component::PreviewPanes panes(Component::PreviewServices { edit, *events, video, &audio, &player, anchors,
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
            events->frameReady.add(&key, [&](int pane, int frame) {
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
            events->frameReady.remove(&key);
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
    Effect::MediaFileAccess::remove();
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
}
BENCHMARK(playerTypicalProject)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

} // namespace
