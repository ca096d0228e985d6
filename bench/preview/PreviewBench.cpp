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
#include "builtin/ImageFileInput.h"
#include "edit/EditService.h"
#include "edit/EffectManager.h"
#include "edit/Object.h"
#include "edit/Scene.h"
#include "edit/UndoService.h"
#include "edit/UpdateSection.h"
#include "effect/item/EffectItemNumber.h"
#include "effect/output/BasicOutput.h"
#include "foundation/EventService.h"
#include "foundation/IniFile.h"
#include "foundation/Singleton.h"
#include "foundation/StringHelper.h"
#include "media/BlendStateList.h"
#include "media/Direct3DService.h"
#include "media/RasterizerStateList.h"
#include "media/SamplerStateList.h"
#include "media/ShaderSet.h"
#include "media/XAudio2Service.h"
#include "platform/gpu/Device.h"
#include "platform/gui/MainLoop.h"
#include "render/CacheService.h"
#include "render/InputAccess.h"
#include "render/MoviePlayerService.h"
#include "render/RenderAudioWorker.h"
#include "render/RenderVideoPlayback.h"
#include "render/RenderVideoWorker.h"
#include "support/StillImageFile.h"
#include "ui/preview/PreviewEditComponent.h"
#include "ui/preview/PreviewPanes.h"

namespace {

constexpr int playSeconds = 5;
constexpr int edits = 20;

class ImageFiles : public Cache::InputAccess {
public:
    std::shared_ptr<File> getInputFile(const std::wstring& path, int kind) override
    {
        if (kind != kindVideo || path.empty())
            return nullptr;
        return std::make_shared<TestSupport::StillImageFile>(path, TestSupport::StillImageFile::stillInfo());
    }
    void clearFileCache() override { }
};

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
    if (!Platform::Gpu::Device::available(&reason)) {
        std::printf("preview bench not run: no GPU device: %s\n", reason.c_str());
        return 0;
    }
    System::IniFile systemConf, settings;
    systemConf.loadMemory(
        "[Config]\r\nPixelFormat=10\r\nMaskFormat=65\r\nShadowBufferSize=1024\r\n"
        "[YUV2RGB]\r\n0=BT.601,0,1,0,1.402,1,-0.344136,-0.714136,1,1.772,0\r\n"
        "[RGB2YUV]\r\n0=BT.601,0,0.299,0.587,0.114,-0.168736,-0.331264,0.5,0.5,-0.418688,-0.081312\r\n");
    System::Singleton<Media::Direct3DService>::Hold direct3D(systemConf, nullptr);
    System::Singleton<Shader::SamplerStateList>::Hold samplers;
    System::Singleton<Shader::BlendStateList>::Hold blends;
    System::Singleton<Shader::RasterizerStateList>::Hold rasterizers;
    System::Singleton<Shader::ShaderSet>::Hold shaders;
    System::Singleton<Cache::CacheService>::Hold caches(std::make_shared<ImageFiles>(), settings);
    System::Singleton<Event::EventService>::Hold events;
    Undo::UndoService undo { nullptr };
    Edit::EditService edit(&*events, &undo, nullptr);
    const auto folder = std::filesystem::temp_directory_path() / "vetrel2-preview-bench";
    std::filesystem::create_directories(folder);
    std::shared_ptr<Effect::VideoOutput> firstOutput;
    {
        Edit::UpdateSection section(edit);
        auto scene = edit.project.getOrCreateScene(0);
        scene->width = Bench::frameWidth;
        scene->height = Bench::frameHeight;
        scene->videoRate = 30;
        scene->videoScale = 1;
        edit.setCurrentScene(0);
        int layerIndex = 0;
        for (const Bench::SceneLayer& layer : Bench::fiveLayers) {
            auto object = scene->addObject(layerIndex++, 0, 100000);
            auto input = std::make_shared<Effect::ImageFileInput>();
            input->assignFile(System::toWide(Bench::writeLayerImage(folder, layer).string()));
            auto output = std::make_shared<Effect::VideoOutput>();
            object->effects = { input, output };
            for (auto& effect : object->effects)
                Edit::EffectManager::resizeItemValues(*effect, object->sectionCount());
            set(output->zoom, layer.zoom);
            set(output->rotationZ, layer.rotation);
            set(output->transparency, layer.transparency);
            set(output->x, layer.x);
            set(output->y, layer.y);
            output->blendMode.value = layer.blendMode;
            if (!firstOutput)
                firstOutput = output;
        }
        scene->updateLayer();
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
        window->resize(984, 572); // a 960 × 540 picture at fit zoom beside the meter, over the bar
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

        // Playback at fit zoom: frames the pane shows per second of play.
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
        player.stop(false);
        events->frameReady.remove(&shown);
        std::printf("preview playback at fit zoom (1920x1080, 5 layers, 30 fps scene): %.1f frames shown per second "
                    "(%d frames in %.1f s, scene frames %d to %d)\n",
            shown / seconds, shown, seconds, first, last);
    }
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
    return rc;
}
