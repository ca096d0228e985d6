// The undo and edit services and the render workers and player over them; editing needs the
// effects, and rendering needs the project the edit service holds.
#include "app/EditSteps.h"

#include "app/FileInputRules.h"
#include "app/LateFrameSource.h"
#include "app/LifeCycle.h"
#include "app/MessageDialogs.h"
#include "app/ProgramState.h"
#include "app/ShellMouseInput.h"
#include "app/ShellUi.h"
#include "builtin/input/WaveformInput.h"
#include "catalogue/EffectService.h"
#include "edit/EditCommand.h"
#include "edit/EditService.h"
#include "edit/Scene.h"
#include "edit/UndoService.h"
#include "effect/anchor/AnchorEffectBase.h"
#include "foundation/EventService.h"
#include "foundation/SettingService.h"
#include "foundation/Singleton.h"
#include "foundation/StringHelper.h"
#include "foundation/TranslateService.h"
#include "media/AudioBlockBuffer.h"
#include "media/XAudio2Service.h"
#include "platform/gui/Surface.h"
#include "plugin/CallPlugin.h"
#include "plugin/CommonPluginService.h"
#include "plugin/InputService.h"
#include "plugin/OutputService.h"
#include "plugin/RenderFrameSource.h"
#include "render/CacheService.h"
#include "render/MoviePlayerService.h"
#include "render/RenderAudioWorker.h"
#include "render/RenderSceneSource.h"
#include "render/RenderSection.h"
#include "render/RenderVideoPlayback.h"
#include "render/RenderVideoWorker.h"
#include "render/RenderWorkerPool.h"
#include "script/ScriptAudioSource.h"
#include "ui/dialogs/ShellDialogs.h"
#include "ui/preview/AnchorList.h"
#include "ui/preview/PreviewEditComponent.h"
#include "ui/preview/PreviewPanes.h"
#include "ui/settings/EffectTextSettingComponent.h"
#include "ui/settings/SettingPane.h"
#include "window/WindowFooter.h"
#include "window/WindowMouseService.h"
#include "window/WindowService.h"

namespace App {
namespace {

// obj.getaudio: the scene's mix of the frame a script draws, from the audio worker, or a
// file's samples of that frame counted from the object's start, at speed 1.
void installScriptAudio(Render::RenderAudioWorker& mixer, Cache::AudioCache& audioCache)
{
    using Audio = Plugin::ScriptAudioSource::Audio;
    Plugin::ScriptAudioSource::install(
        [&mixer](Effect::VideoContext& video) -> Audio {
            auto* section = dynamic_cast<Render::RenderSection*>(&video);
            if (!section || !section->scene)
                return {};
            const auto mixed = mixer.requestSceneAudioBuffer(*section->scene, section->frame);
            mixed->wait();
            if (mixed->samples() <= 0)
                return {};
            auto block = std::make_shared<Media::AudioBlockBuffer>();
            block->resize(mixed->samples(), mixed->channels());
            block->copyFrom(0, *mixed, 0, static_cast<uint32_t>(mixed->samples()));
            return { block, section->scene->audioRate };
        },
        [&audioCache](Effect::VideoContext& video, const std::wstring& path) -> Audio {
            auto* section = dynamic_cast<Render::RenderSection*>(&video);
            if (!section || !section->scene)
                return {};
            const Render::AudioSampleRecord frame = Render::RenderAudioWorker::getSamplePosition(*section);
            auto block = audioCache.readAudio(path, 0,
                Cache::AudioCache::SamplePosition { frame.objectOffset, static_cast<uint32_t>(frame.rate) },
                frame.count, 0.0, 1.0);
            if (!block || block->samples() <= 0)
                return {};
            return { block, frame.rate };
        });
}

} // namespace

void addEditSteps(LifeCycle& steps, ProgramState& s)
{
    steps.add(
        "undo service",
        [&s] {
            s.undo = std::make_unique<System::Singleton<Undo::UndoService>::Hold>(
                &Setting::SettingService::getMainStore());
        },
        [&s] { s.undo.reset(); });
    steps.add(
        "edit service",
        [&s] {
            s.ui = std::make_unique<ShellUi>();
            s.edit = std::make_unique<System::Singleton<Edit::EditService>::Hold>(
                &**s.events, &**s.undo, &Setting::SettingService::getMainStore());
            Edit::EditService& edit = **s.edit;
            edit.setUi(s.ui.get());
            edit.commandLine = s.options.arguments;
            if (s.endedCall)
                edit.recoveryNote = System::formatString(
                    Translate::TranslateService::shownPattern(Translate::TranslateService::Message,
                        L"\n\n前回は %ls の %ls() が応答しないため終了しました。このプラグインは今回は読み込みません")
                        .c_str(),
                    s.endedCall->pluginName().c_str(), s.endedCall->call.c_str());
            edit.sceneCacheReset = [] {
                if (auto* caches = System::Singleton<Cache::CacheService>::findInstance()) {
                    caches->imageCache.clearSceneEntries();
                    caches->audioCache.clearSceneEntries();
                }
            };
            // The edit menu's cache discard.
            Cache::CacheService* caches = &**s.caches;
            edit.commandHooks.emptyMediaCaches = [caches] { caches->emptyAll(); };
            s.fileRules = std::make_unique<FileInputRules>(*s.input);
            s.fileRules->install(edit.commandHooks);
            s.mouse = std::make_unique<ShellMouseInput>(
                Window::WindowMouseService::instance(), &Platform::Gui::Surface::heldModifiers);
            edit.setMouseInput(s.mouse.get());
            s.commands = std::make_unique<Edit::EditCommand>(edit, &s.dialogs->commandDialogs());
            // A saved alias is offered in the menus at once.
            Effect::EffectService* registry = &**s.effects;
            edit.commandHooks.refreshAliases = [registry](const std::wstring& name, const std::wstring& label) {
                registry->refreshAliases(name, label);
            };
            // After the caches were emptied the script files are read again, so an edited
            // script acts without a restart; then the general plug-ins' handlers run, in a
            // section of their own. A failure is reported and the later parts still run.
            edit.commandHooks.afterCacheCleared = [&s] {
                const auto reported = [](const std::function<void()>& part) {
                    try {
                        part();
                    } catch (const std::exception& e) {
                        Dialog::showError(e.what());
                    }
                };
                if (s.refreshScripts)
                    reported(s.refreshScripts);
                if (s.generalPlugins)
                    reported([&s] { s.generalPlugins->runClearCacheHandlers(); });
            };
            edit.commandHooks.focusTextPane = [&s] {
                if (!s.textSetting)
                    return;
                (*s.windows)->showWindowClient(*s.textSetting);
                s.textSetting->editor().setFocus(true);
            };
            // A plug-in's call on the main thread that never returns freezes the window
            // before the next backup: the recover copy holds the edits made up to it.
            Plugin::setBeforeMainThreadCall([&edit] { edit.keepRecoverCopyCurrent(); });
            // The anchors follow the preview's options and the general settings' key steps.
            // The options the render reads are changed under the edit lock, which the render
            // holds shared while it collects anchors.
            Effect::AnchorEffectBase::setEditSettingsSource([&edit] {
                Effect::AnchorEffectBase::EditSettings settings;
                settings.displayObjectCenterAnchor = edit.displayObjectCenterAnchor.get() != 0;
                settings.displayObjectMovePoint = edit.displayObjectMovePoint.get() != 0;
                settings.anchorObjectMoveSnap = edit.anchorObjectMoveSnap.get() != 0;
                settings.mediaMoveDelta = edit.mediaMoveDelta.get();
                settings.mediaZoomDelta = edit.mediaZoomDelta.get();
                settings.mediaRotateDelta = edit.mediaRotateDelta.get();
                return settings;
            });
        },
        [&s] {
            Effect::AnchorEffectBase::setEditSettingsSource({});
            Plugin::setBeforeMainThreadCall({});
            (*s.edit)->commandHooks.emptyMediaCaches = nullptr;
            (*s.edit)->commandHooks.afterCacheCleared = nullptr;
            (*s.edit)->commandHooks.focusTextPane = nullptr;
            (*s.edit)->commandHooks.refreshAliases = nullptr;
            s.commands.reset();
            (*s.edit)->commandHooks.openMediaFile = nullptr;
            (*s.edit)->commandHooks.inputEffectNameForFile = nullptr;
            s.fileRules.reset();
            (*s.edit)->setMouseInput(nullptr);
            s.mouse.reset();
            s.edit.reset();
            s.ui.reset();
        });
    steps.add(
        "render service",
        [&s] {
            Edit::EditService& edit = **s.edit;
            Render::RenderVideoWorker::Settings video;
            video.store = &Setting::SettingService::getMainStore();
            video.temporaryImageBudget
                = Render::RenderVideoWorker::readTemporaryImageBudget(settingsOf(s).system.systemConf);
            video.clippingObjectMask = Render::RenderVideoWorker::readClippingObjectMask(settingsOf(s).styleConf);
            video.vramCache = &(*s.caches)->vramCache;
            Cache::CacheService* caches = &**s.caches;
            video.dropSceneImages = [caches] { caches->imageCache.clearSceneEntries(); };
            // The preview's still renders fill the anchor list the preview pane draws.
            s.anchors = Component::PreviewPanes::createAnchorList(edit);
            video.anchorList = s.anchors;
            // The setting pane is made after the render service; a still asks it when it is
            // requested, once it exists.
            video.settingView = [&s] {
                Render::RenderVideoWorker::SettingView view;
                if (s.settingPane && s.settingPane->pane().target) {
                    const Component::SettingComponent& pane = s.settingPane->pane();
                    view.object = pane.target;
                    view.pointIndex = pane.pointIndex;
                }
                return view;
            };
            s.videoWorker = std::make_unique<Render::RenderVideoWorker>(edit, std::move(video));
            s.renderPool = std::make_unique<Render::RenderWorkerPool>(*s.videoWorker, s.videoWorker->settings(),
                Render::RenderWorkerPool::readWorkerCount(settingsOf(s).system.systemConf));
            s.audioWorker = std::make_unique<Render::RenderAudioWorker>(
                edit, [caches] { caches->audioCache.clearSceneEntries(); });
            s.playback = std::make_unique<Render::RenderVideoPlayback>(*s.renderPool);
            Render::RenderAudioWorker* mixer = s.audioWorker.get();
            // Scenes taken as pictures, masks or sounds are rendered by the walk that asks.
            caches->sources.setSceneSource(std::make_shared<Render::RenderSceneSource>(edit, mixer));
            Effect::WaveformInput::setSceneAudio(
                [mixer](Edit::Scene& scene, int32_t frame) { return mixer->requestSceneAudioBuffer(scene, frame); });
            installScriptAudio(*mixer, (*s.caches)->audioCache);
            Render::MoviePlayerService::Settings player;
            player.store = &Setting::SettingService::getMainStore();
            player.status = [](const wchar_t* text, const wchar_t* detail, double progress) {
                if (auto* windows = System::Singleton<Window::WindowService>::findInstance()) {
                    const std::wstring shownDetail = detail ? detail : L"";
                    windows->footer().setStatus(
                        text ? text : L"", shownDetail.empty() ? nullptr : &shownDetail, float(progress));
                }
            };
            // The scene preview keeps the frame its playback reached (or went back to),
            // in its counter as in its picture; the pane is made after the player.
            player.showScenePreviewFrame = [&s](int32_t frame) {
                if (s.previewPanes)
                    s.previewPanes->scenePreview().requestFrame(frame);
            };
            s.player = std::make_unique<Render::MoviePlayerService>(
                edit, *s.playback, *s.audioWorker, **s.sound, std::move(player));
            Render::MoviePlayerService* moviePlayer = s.player.get();
            edit.playbackStopper = [moviePlayer] { moviePlayer->stop(false); };
            // A waveform summary is built only while nothing plays or is exported: its reads
            // would compete with theirs. A build given up is queued again by the next request.
            Plugin::OutputService* outputs = s.output ? &**s.output : nullptr;
            caches->waveformCache.setBuildStop(
                [moviePlayer, outputs] { return moviePlayer->isPlaying() || (outputs && outputs->isRunning()); });
            Dialog::setPlaybackStopper([moviePlayer] { moviePlayer->stop(false); });
            const auto currentScene = [] {
                auto* service = System::Singleton<Edit::EditService>::findInstance();
                auto scene = service ? service->currentScene() : nullptr;
                return scene ? scene->id : 0;
            };
            s.frames->target = std::make_shared<Plugin::RenderFrameSource>(
                *s.renderPool, currentScene, Plugin::RenderFrameSource::sceneAudio(*mixer, currentScene));
        },
        [&s] {
            // An export still running reads its frames from the workers below.
            if (s.output)
                (*s.output)->abortAndWait();
            s.frames->target.reset();
            // A build running now still holds the check: it ends before the player goes.
            (*s.caches)->waveformCache.setBuildStop({});
            (*s.caches)->waveformCache.drain();
            Dialog::setPlaybackStopper({});
            (*s.edit)->playbackStopper = nullptr;
            Effect::WaveformInput::setSceneAudio({});
            Plugin::ScriptAudioSource::install(nullptr, nullptr);
            (*s.caches)->sources.setSceneSource(nullptr);
            s.player.reset();
            s.playback.reset();
            s.audioWorker.reset();
            s.renderPool.reset();
            s.videoWorker.reset();
            s.anchors.reset();
        });
}

} // namespace App
