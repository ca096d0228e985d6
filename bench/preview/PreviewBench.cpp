// The preview pane on the five-layer 1920 × 1080 scene with the real render workers and
// movie player, shown at fit zoom offscreen: the frames per second it shows while playing,
// and the milliseconds from a parameter edit to the updated preview frame.
#include <QApplication>
#include <QElapsedTimer>
#include <QTimer>
#include <QWidget>

#include <algorithm>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <vector>

#include "FiveLayerScene.h"
#include "edit/EditService.h"
#include "edit/Scene.h"
#include "edit/UndoService.h"
#include "edit/UpdateSection.h"
#include "effect/item/EffectItemNumber.h"
#include "effect/output/BasicOutput.h"
#include "foundation/EventService.h"
#include "foundation/IniFile.h"
#include "foundation/Singleton.h"
#include "media/XAudio2Service.h"
#include "platform/gui/MainLoop.h"
#include "render/CacheService.h"
#include "render/InputAccess.h"
#include "render/MoviePlayerService.h"
#include "render/RenderAudioWorker.h"
#include "render/RenderVideoPlayback.h"
#include "render/RenderVideoWorker.h"
#include "support/GpuStart.h"
#include "ui/preview/PreviewEditComponent.h"
#include "ui/preview/PreviewPanes.h"
#include "ui/preview/PreviewPanesProbe.h"
#include "ui/preview/PreviewWidget.h"
#include "ui/preview/PreviewWidgetProbe.h"

namespace {

constexpr int playSeconds = 5;
constexpr int edits = 20;

void set(Effect::EffectItemNumber& item, double value)
{
    for (int i = 0; i < std::max(1, static_cast<int>(item.values.size())); ++i)
        item.setValue(value, i);
}

// Runs the main loop until the pane shows a frame (or 60 s pass); false on the time-out.
bool runUntilShown(Event::EventService& events, const void* key)
{
    bool shown = false;
    events.frameReady.add(key, [&shown](int pane, int) {
        if (pane == 1) {
            shown = true;
            QCoreApplication::exit(0);
        }
    });
    QTimer watchdog;
    watchdog.setSingleShot(true);
    QObject::connect(&watchdog, &QTimer::timeout, [] { QCoreApplication::exit(0); });
    watchdog.start(60000);
    Platform::Gui::MainLoop::run();
    events.frameReady.remove(key);
    return shown;
}

} // namespace

int main(int argc, char** argv)
{
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    QApplication application(argc, argv);
    std::setlocale(LC_NUMERIC, "C");
    std::string reason;
    if (!TestSupport::gpuAvailable(reason)) {
        std::printf("preview bench not run: no GPU device: %s\n", reason.c_str());
        return 0;
    }
    Bench::GpuServices gpu;
    System::IniFile settings;
    System::Singleton<Cache::CacheService>::Hold caches(std::make_shared<Bench::StillImageFiles>(), settings);
    System::Singleton<Event::EventService>::Hold events;
    Undo::UndoService undo { nullptr };
    Edit::EditService edit(&*events, &undo, nullptr);
    const auto folder = std::filesystem::temp_directory_path() / "vetrel2-preview-bench";
    std::filesystem::create_directories(folder);
    std::shared_ptr<Effect::VideoOutput> firstOutput;
    {
        Edit::UpdateSection section(edit);
        firstOutput = Bench::addFiveLayers(*edit.project.getOrCreateScene(0), folder, 100000);
        edit.setCurrentScene(0);
    }

    auto anchors = Component::PreviewPanes::createAnchorList(edit);
    Render::RenderVideoWorker::Settings videoSettings;
    videoSettings.anchorList = anchors;
    videoSettings.vramCache = &System::Singleton<Cache::CacheService>::getInstance().vramCache;
    Render::RenderVideoWorker video(edit, std::move(videoSettings));
    Render::RenderAudioWorker audio(edit, nullptr);
    Media::XAudio2Service sound;
    Render::RenderVideoPlayback playback(video);
    Render::MoviePlayerService player(edit, playback, audio, sound, {});
    int rc = 0;
    {
        Component::PreviewPanes panes(Component::PreviewServices { edit, *events, video, &audio, &player, anchors,
            nullptr, nullptr, nullptr, [&sound](int v) { sound.setVolume(v); } });
        auto& pane = panes.preview();
        QWidget* window = panes.previewWidget();
        window->resize(984, 540); // a 960 × 540 picture at fit zoom beside the meter
        window->show();

        // The first still decodes the pictures.
        pane.requestFrame(0);
        const int key = 0; // the bench's own listeners, apart from the pane's
        if (!runUntilShown(*events, &key)) {
            std::printf("preview bench: no first frame\n");
            return 1;
        }

        // Latency: an edit of the first layer's X through an update section, as an anchor
        // drag or the setting pane does, to the frame shown with it.
        std::vector<double> latencies;
        for (int i = 0; i < edits; ++i) {
            QElapsedTimer clock;
            clock.start();
            {
                Edit::UpdateSection section(edit);
                section.notifyObject = true;
                set(firstOutput->x, (i % 2 ? 10.0 : -10.0) * (i + 1));
            }
            const int key = 0; // the bench's own listeners, apart from the pane's
            if (!runUntilShown(*events, &key)) {
                std::printf("preview bench: an edit's frame did not arrive\n");
                rc = 1;
                break;
            }
            latencies.push_back(static_cast<double>(clock.nsecsElapsed()) / 1e6);
        }
        std::sort(latencies.begin(), latencies.end());
        if (!latencies.empty())
            std::printf("preview edit-to-frame latency: median %.1f ms, min %.1f ms, max %.1f ms (%zu edits)\n",
                latencies[latencies.size() / 2], latencies.front(), latencies.back(), latencies.size());

        // Playback at fit zoom: frames the player hands the pane per second of play, and
        // of those the distinct pictures the pane painted.
        const int paintedBefore
            = Component::PreviewWidgetProbe::paintedPictures(Component::PreviewPanesProbe::previewView(panes));
        int shown = 0;
        int first = -1, last = -1;
        events->frameReady.add(&shown, [&](int pane, int) {
            if (pane != 1 || !player.isPlaying())
                return;
            ++shown;
            if (first < 0)
                first = panes.preview().shownFrame();
            last = panes.preview().shownFrame();
        });
        QElapsedTimer clock;
        QTimer end;
        end.setSingleShot(true);
        QObject::connect(&end, &QTimer::timeout, [] { QCoreApplication::exit(0); });
        player.play(Render::RenderTaskType::mainPlay, false);
        clock.start();
        end.start(playSeconds * 1000);
        Platform::Gui::MainLoop::run();
        const double seconds = static_cast<double>(clock.nsecsElapsed()) / 1e9;
        const int painted
            = Component::PreviewWidgetProbe::paintedPictures(Component::PreviewPanesProbe::previewView(panes))
            - paintedBefore;
        player.stop(false);
        events->frameReady.remove(&shown);
        std::printf("preview playback at fit zoom (1920x1080, 5 layers, 30 fps scene): %.1f frames presented per "
                    "second (%d frames in %.1f s, scene frames %d to %d), %.1f distinct pictures painted per second\n",
            shown / seconds, shown, seconds, first, last, painted / seconds);
    }
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
    return rc;
}
