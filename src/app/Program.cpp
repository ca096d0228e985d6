#include "app/Program.h"

#include <atomic>
#include <clocale>
#include <cstdio>
#include <memory>
#include <optional>
#include <spawn.h>
#include <unistd.h>

#include "app/EtcMenu.h"
#include "app/ExitWatchdog.h"
#include "app/FileInputRules.h"
#include "app/FileMenu.h"
#include "app/MediaFileRules.h"
#include "app/MenuBuilder.h"
#include "app/MenuSet.h"
#include "app/MessageDialogs.h"
#include "app/PluginMenus.h"
#include "app/PluginWindowPane.h"
#include "app/PresetMenuFiller.h"
#include "app/SessionMarker.h"
#include "app/SettingPaneHooks.h"
#include "app/ShellMouseInput.h"
#include "app/ShellUi.h"
#include "app/StatusComponent.h"
#include "builtin/BuiltinEffects.h"
#include "builtin/EffectNotice.h"
#include "builtin/MediaFileAccess.h"
#include "builtin/ModelFileInput.h"
#include "builtin/ResourceChoiceLists.h"
#include "builtin/ScriptRegistration.h"
#include "builtin/TransitionMasks.h"
#include "builtin/WaveformInput.h"
#include "catalogue/EffectService.h"
#include "catalogue/InputSources.h"
#include "edit/EditCommand.h"
#include "edit/EditService.h"
#include "edit/EffectManager.h"
#include "edit/EffectOperations.h"
#include "edit/Object.h"
#include "edit/Scene.h"
#include "edit/UndoService.h"
#include "edit/UpdateSection.h"
#include "effect/core/EffectBase.h"
#include "effect/define/EffectDefine.h"
#include "effect/item/EffectItemColor.h"
#include "effect/item/EffectItemRef.h"
#include "effect/palette/PaletteManager.h"
#include "effect/preset/EffectPresetManager.h"
#include "effect/preset/MovementParamsManager.h"
#include "foundation/EventService.h"
#include "foundation/FileName.h"
#include "foundation/Log.h"
#include "foundation/Logger.h"
#include "foundation/Process.h"
#include "foundation/SettingService.h"
#include "foundation/Singleton.h"
#include "foundation/StringHelper.h"
#include "foundation/TranslateService.h"
#include "media/BlendStateList.h"
#include "media/Direct3DService.h"
#include "media/FontManager.h"
#include "media/RasterizerStateList.h"
#include "media/ResourceSet.h"
#include "media/SamplerStateList.h"
#include "media/ShaderSet.h"
#include "media/XAudio2Service.h"
#include "platform/gui/Application.h"
#include "platform/gui/DesktopShell.h"
#include "platform/gui/MainLoop.h"
#include "platform/gui/Surface.h"
#include "plugin/CommonPluginService.h"
#include "plugin/ExternalOutputPlugin.h"
#include "plugin/FatalFaultHandler.h"
#include "plugin/FilterPluginEffect.h"
#include "plugin/FilterPluginRegistration.h"
#include "plugin/FilterPluginService.h"
#include "plugin/InputService.h"
#include "plugin/InputServiceAccess.h"
#include "plugin/ModuleService.h"
#include "plugin/OutputService.h"
#include "plugin/PackageLeftovers.h"
#include "plugin/RenderFrameSource.h"
#include "plugin/ScriptModule.h"
#include "plugin/ScriptModuleBridge.h"
#include "plugin/ScriptModuleService.h"
#include "render/CacheService.h"
#include "render/MoviePlayerService.h"
#include "render/RenderAudioWorker.h"
#include "render/RenderVideoPlayback.h"
#include "render/RenderVideoWorker.h"
#include "render/RenderWorkerPool.h"
#include "script/ScriptEffectLookup.h"
#include "script/ScriptHostHooks.h"
#include "script/ScriptService.h"
#include "ui/dialogs/GridCameraDialog.h"
#include "ui/dialogs/GridDialog.h"
#include "ui/dialogs/InputIntegerDialog.h"
#include "ui/dialogs/InputNameLabelDialog.h"
#include "ui/dialogs/InputNameLabelFolderDialog.h"
#include "ui/dialogs/LevelMeterDialog.h"
#include "ui/dialogs/LogSettingDialog.h"
#include "ui/dialogs/ShellDialogs.h"
#include "ui/dialogs/ShellModuleDialogs.h"
#include "ui/preview/PreviewEditComponent.h"
#include "ui/preview/PreviewPanes.h"
#include "ui/settings/EffectColorSettingComponent.h"
#include "ui/settings/EffectTextSettingComponent.h"
#include "ui/settings/EffectTimeSettingComponent.h"
#include "ui/settings/ExplorerComponent.h"
#include "ui/settings/LogComponent.h"
#include "ui/settings/SettingPane.h"
#include "ui/settings/SettingText.h"
#include "ui/timeline/EditComponent.h"
#include "ui/timeline/EditLayerHeaderControl.h"
#include "ui/timeline/EditLayerObjectControl.h"
#include "ui/timeline/LayerHeader.h"
#include "ui/timeline/LayerSettingComponent.h"
#include "ui/timeline/ObjectListComponent.h"
#include "ui/timeline/ObjectMenu.h"
#include "window/PopupMenu.h"
#include "window/ShortcutTable.h"
#include "window/ToolTips.h"
#include "window/TrayNotice.h"
#include "window/WidgetPane.h"
#include "window/WindowFooter.h"
#include "window/WindowMouseService.h"
#include "window/WindowService.h"
#include "window/dialog/DialogItem.h"

extern char** environ;

namespace App {
namespace {

std::atomic<bool> exceptionExitFlag { false };

template <typename T> using HoldPtr = std::unique_ptr<typename System::Singleton<T>::Hold>;

// An export's frames come from the video render worker, which starts after the output
// service; until then (and after it is gone) there are none.
class LateFrameSource : public Plugin::OutputFrameSource {
public:
    std::shared_ptr<Media::ImageBuffer> renderVideoFrame(int32_t frame, Media::PixelFormat format, bool alpha) override
    {
        return target ? target->renderVideoFrame(frame, format, alpha) : nullptr;
    }
    bool rendersConcurrently() const override { return target && target->rendersConcurrently(); }
    int32_t framesAtOnce() const override { return target ? target->framesAtOnce() : 1; }
    void requestVideoFrame(int32_t frame, Media::PixelFormat format, bool alpha, FrameDone done) override
    {
        if (target)
            target->requestVideoFrame(frame, format, alpha, std::move(done));
        else
            done(nullptr);
    }
    void exportEnded() override
    {
        if (target)
            target->exportEnded();
    }
    std::shared_ptr<Media::RawAudioBuffer> renderAudioFrame(int32_t frame, uint32_t formatTag) override
    {
        return target ? target->renderAudioFrame(frame, formatTag) : nullptr;
    }
    std::shared_ptr<Plugin::OutputFrameSource> target;
};

// The module service starts before the main window its questions are owned by; until
// the shell's dialogs exist (and after they are gone) every question is answered no.
class LateModuleDialogs : public Plugin::ModuleService::Dialogs {
public:
    bool confirmUse(const std::wstring& moduleKey) override { return target && target->confirmUse(moduleKey); }
    bool confirmInstall(const std::wstring& moduleKey) override { return target && target->confirmInstall(moduleKey); }
    bool confirmPackage(const std::vector<std::wstring>& entries) override
    {
        return target && target->confirmPackage(entries);
    }
    void showError(const std::string& text) override
    {
        if (target)
            target->showError(text);
        else
            System::Log::error("main", "%s", text.c_str());
    }
    std::shared_ptr<Plugin::ModuleService::Dialogs> target;
};

// Everything the steps create, released by the steps in reverse.
struct State {
    Program::Options options;
    int* argc = nullptr;
    char** argv = nullptr;
    std::unique_ptr<Platform::Gui::Application> application;
    HoldPtr<Setting::SettingService> settings;
    HoldPtr<System::Logger> logger;
    HoldPtr<Translate::TranslateService> translate;
    std::shared_ptr<LateModuleDialogs> moduleDialogs = std::make_shared<LateModuleDialogs>();
    HoldPtr<Plugin::ModuleService> modules;
    HoldPtr<Media::Direct3DService> direct3D;
    HoldPtr<Shader::SamplerStateList> samplers;
    HoldPtr<Shader::BlendStateList> blends;
    HoldPtr<Shader::RasterizerStateList> rasterizers;
    HoldPtr<Shader::ShaderSet> shaders;
    HoldPtr<Media::FontManager> fonts;
    HoldPtr<Media::XAudio2Service> sound;
    HoldPtr<Resource::ResourceSet> resources;
    HoldPtr<Event::EventService> events;
    std::unique_ptr<Window::ShortcutTable> shortcuts;
    HoldPtr<Window::WindowService> windows;
    std::unique_ptr<Plugin::InputService> input;
    std::shared_ptr<LateFrameSource> frames = std::make_shared<LateFrameSource>();
    HoldPtr<Plugin::OutputService> output;
    std::unique_ptr<Dialog::ShellDialogs> dialogs;
    HoldPtr<Plugin::ScriptService> scripts;
    std::unique_ptr<Plugin::ScriptHostHooks> scriptHooks;
    std::unique_ptr<Plugin::FilterPluginService> filterPlugins;
    std::unique_ptr<Plugin::ScriptModuleService> scriptModules;
    std::unique_ptr<Plugin::CommonPluginService> generalPlugins;
    std::vector<std::unique_ptr<App::PluginWindowPane>> pluginPanes;
    HoldPtr<Cache::CacheService> caches;
    std::unique_ptr<Effect::ResourceChoiceLists> choiceLists;
    HoldPtr<Effect::EffectService> effects;
    std::unique_ptr<Effect::TransitionMasks> wipeMasks;
    HoldPtr<Undo::UndoService> undo;
    std::unique_ptr<ShellUi> ui;
    std::unique_ptr<FileInputRules> fileRules;
    std::unique_ptr<ShellMouseInput> mouse;
    HoldPtr<Edit::EditService> edit;
    std::unique_ptr<Edit::EditCommand> commands;
    std::unique_ptr<Render::RenderVideoWorker> videoWorker;
    // The export's and the player's frames, side by side on the video worker and more.
    std::unique_ptr<Render::RenderWorkerPool> renderPool;
    std::unique_ptr<Render::RenderVideoPlayback> playback;
    std::unique_ptr<Render::RenderAudioWorker> audioWorker;
    std::unique_ptr<Render::MoviePlayerService> player;
    std::shared_ptr<Preview::AnchorList> anchors;
    std::unique_ptr<Component::EditComponent> timeline;
    HoldPtr<Component::StatusComponent> status;
    std::unique_ptr<Effect::EffectPresetManager> presets;
    std::unique_ptr<Effect::PaletteManager> palettes;
    std::unique_ptr<Component::SettingPane> settingPane;
    std::unique_ptr<Component::PreviewPanes> previewPanes;
    std::unique_ptr<Window::WidgetPane> previewPane;
    std::unique_ptr<Window::WidgetPane> scenePreviewPane;
    std::unique_ptr<Component::LayerSettingComponent> layerSetting;
    std::unique_ptr<Component::EffectColorSettingComponent> colorSetting;
    std::unique_ptr<Effect::MovementParamsManager> movementParams;
    std::unique_ptr<Component::EffectTimeSettingComponent> timeSetting;
    std::unique_ptr<Component::EffectTextSettingComponent> textSetting;
    std::unique_ptr<Component::LogComponent> logPane;
    std::unique_ptr<Window::WidgetPane> sceneListPane;
    std::unique_ptr<Component::ObjectListComponent> objectList;
    std::vector<std::unique_ptr<Component::ExplorerComponent>> explorers;
    std::unique_ptr<Menu::MenuSet> menus;
    std::unique_ptr<SessionMarker> session;
    bool restart = false;
};

Setting::SettingService& settingsOf(State& state) { return **state.settings; }

bool moduleTrusted(State& state, const std::wstring& name, const std::wstring& subFolder, int kind)
{
    return state.modules && (*state.modules)->checkTrust(name, subFolder, kind, false);
}

Plugin::OutputFile::SceneFormat currentSceneFormat(Edit::EditService& edit)
{
    Plugin::OutputFile::SceneFormat format;
    if (auto scene = edit.currentScene()) {
        format.videoRate = scene->videoRate;
        format.videoScale = scene->videoScale;
        format.width = scene->width;
        format.height = scene->height;
        format.audioRate = scene->audioRate;
        format.lastFrame = scene->lastFrame;
        format.rangeStart = scene->rangeStart;
        format.rangeEnd = scene->rangeEnd;
        format.cursorFrame = scene->cursorFrame;
    }
    return format;
}

// The plug-in information list: every loaded reader, writer, script module and general
// plug-in with its information text and kind, in each service's order.
std::vector<std::vector<std::wstring>> pluginInformationRows(State& s)
{
    std::vector<std::vector<std::wstring>> rows;
    if (s.input)
        for (const auto& reader : s.input->readers())
            rows.push_back({ reader->information(), L"入力プラグイン" });
    if (s.output)
        for (const auto& writer : (*s.output)->plugins())
            if (auto* external = dynamic_cast<const Plugin::ExternalOutputPlugin*>(writer.get()))
                rows.push_back({ external->information(), L"出力プラグイン" });
    if (s.filterPlugins)
        for (const auto& plugin : s.filterPlugins->plugins())
            rows.push_back({ plugin->information(), L"フィルタプラグイン" });
    if (s.scriptModules)
        for (const Plugin::ScriptModule* module : s.scriptModules->modules())
            rows.push_back({ module->information(), L"スクリプトモジュール" });
    if (s.generalPlugins)
        for (const auto& plugin : s.generalPlugins->plugins())
            rows.push_back({ plugin->information(), L"汎用プラグイン" });
    return rows;
}

// The timeline pane, built again (docked or floating) when its placement kind changes.
void buildTimeline(State& s)
{
    s.timeline.reset();
    s.timeline = std::make_unique<Component::EditComponent>(**s.windows, **s.edit, settingsOf(s).styleConf,
        Setting::SettingService::getMainStore(), &s.dialogs->commandDialogs());
    Component::EditComponent& pane = *s.timeline;
    pane.objectArea().menu().addEffectMenuItems
        = Menu::MenuBuilder::addObjectMenuHook({ **s.effects, **s.edit, &s.dialogs->commandDialogs() });
    // The layer and object entries of general plug-ins, in a sub-menu "プラグイン".
    pane.objectArea().menu().addPluginItems = [&s](Window::BaseMenu& menu, bool onObject) {
        Plugin::CommonPluginService* plugins = s.generalPlugins.get();
        if (!plugins)
            return;
        const auto& entries = onObject ? plugins->objectMenus() : plugins->layerMenus();
        if (entries.empty())
            return;
        const auto run = onObject ? &Plugin::CommonPluginService::objectMenuCallback
                                  : &Plugin::CommonPluginService::layerMenuCallback;
        menu.insertSeparator();
        Window::BaseMenu sub(menu, L"プラグイン");
        for (size_t i = 0; i < entries.size(); ++i)
            sub.insertItem(
                entries[i].name, [plugins, run, i] { Menu::PluginMenus::runShowingFailure(*plugins, run, int(i)); });
    };
    pane.recreate = [&s] {
        buildTimeline(s);
        (*s.windows)->updateLayout();
        s.timeline->view().refreshScene();
        return true;
    };
    pane.layerHeader().header().showLayerSetting = [&s] {
        if (s.layerSetting)
            (*s.windows)->showWindowClient(*s.layerSetting);
    };
}

void buildLayerSetting(State& s)
{
    s.layerSetting.reset();
    s.layerSetting = std::make_unique<Component::LayerSettingComponent>(
        **s.windows, **s.edit, settingsOf(s).styleConf, Setting::SettingService::getMainStore());
    s.layerSetting->recreate = [&s] {
        buildLayerSetting(s);
        s.layerSetting->refreshTarget(true);
        return true;
    };
}

// The text pane, built again (docked or floating) when its placement kind changes.
void buildTextSetting(State& s)
{
    s.textSetting.reset();
    s.textSetting = std::make_unique<Component::EffectTextSettingComponent>(
        **s.windows, **s.edit, &**s.events, settingsOf(s).styleConf, Setting::SettingService::getMainStore());
    Component::EffectTextSettingComponent& pane = *s.textSetting;
    if (Window::ShortcutTable* shortcuts = s.shortcuts.get())
        pane.findKeyCommand = [shortcuts](int key) { return shortcuts->findKeyCommand(key); };
    Media::FontManager* fonts = &**s.fonts;
    pane.fontMenu = [fonts](Window::BaseMenu& menu, const std::wstring& current,
                        std::function<void(const std::wstring&)> chosen) {
        Menu::MenuBuilder::buildFontMenu(
            menu, fonts->getSortedFontList(), [chosen](const Media::FontDefine* font) { chosen(font->name); }, current);
    };
    pane.recreate = [&s] {
        buildTextSetting(s);
        s.textSetting->setVisible(true);
        return true;
    };
}

Dialog::DialogHost dialogHost(State& s);

// The time-control pane, built again (docked or floating) when its placement kind changes.
void buildTimeSetting(State& s)
{
    s.timeSetting.reset();
    s.timeSetting = std::make_unique<Component::EffectTimeSettingComponent>(**s.windows, **s.edit, &**s.events,
        settingsOf(s).styleConf, Setting::SettingService::getMainStore(), s.movementParams.get());
    Component::EffectTimeSettingComponent& pane = *s.timeSetting;
    Effect::MovementParamsManager* presets = s.movementParams.get();
    pane.presetMenu = [presets](Window::BaseMenu& menu, std::function<void(const std::vector<double>&)> chosen) {
        std::vector<Menu::MenuBuilder::Entry> entries;
        for (const Effect::MovementParamsDefine* define : presets->getSortedList())
            entries.push_back({ define->getDisplayName(), Menu::MenuBuilder::getDefineLabel(*define), define->hide != 0,
                false, [chosen, values = define->values] { chosen(values); } });
        Menu::MenuBuilder::buildEntries(menu, entries);
    };
    pane.presetDialogs.askName
        = [&s](std::wstring& name, std::wstring& label, const std::vector<std::wstring>& labels) {
              const Dialog::DialogHost host = dialogHost(s);
              Dialog::InputNameLabelFolderDialog dialog(Dialog::DialogItem::translate(L"プリセットを作成") + L" - "
                  + Dialog::DialogItem::translate(L"時間制御"));
              return dialog.show(L"プリセット名", name, label, labels, host.owner, host.service);
          };
    pane.presetDialogs.confirm = [](const std::wstring& text) { return Dialog::showConfirm(text, false); };
    pane.presetDialogs.showError = [](const std::wstring& text) { Dialog::showError(text); };
    pane.recreate = [&s] {
        buildTimeSetting(s);
        s.timeSetting->setVisible(true);
        return true;
    };
}

// Dialogs of the panes open over the main window.
Dialog::DialogHost dialogHost(State& s)
{
    Dialog::DialogHost host;
    host.service = &**s.windows;
    host.owner = static_cast<QWidget*>((*s.windows)->mainWindow().nativeHandle());
    return host;
}

// The colour pane, built again (docked or floating) when its placement kind changes.
void buildColorSetting(State& s)
{
    s.colorSetting.reset();
    s.colorSetting = std::make_unique<Component::EffectColorSettingComponent>(**s.windows, **s.edit, &**s.events,
        settingsOf(s).styleConf, Setting::SettingService::getMainStore(), s.palettes.get());
    auto& dialogs = s.colorSetting->dialogs;
    dialogs.inputInteger
        = [&s](const std::wstring& title, const std::wstring& label, int value, int minimum, int maximum) {
              const Dialog::DialogHost host = dialogHost(s);
              return Dialog::InputIntegerDialog(title, label, value, minimum, maximum).ask(host.owner, host.service);
          };
    dialogs.nameLabel = [&s](const std::wstring& title, std::wstring& name, std::wstring& label,
                            const std::vector<std::wstring>& labels) {
        const Dialog::DialogHost host = dialogHost(s);
        return Dialog::InputNameLabelDialog(title).show(name, label, labels, host.owner, host.service);
    };
    dialogs.nameLabelFolder = [&s](const std::wstring& title, std::wstring& name, std::wstring& label,
                                  const std::vector<std::wstring>& labels) {
        const Dialog::DialogHost host = dialogHost(s);
        return Dialog::InputNameLabelFolderDialog(title).show(
            Component::SettingText::dialog(L"プリセット名"), name, label, labels, host.owner, host.service);
    };
    dialogs.confirm = [](const std::wstring& text) { return Dialog::showConfirm(text, false); };
    s.colorSetting->recreate = [&s] {
        buildColorSetting(s);
        s.colorSetting->setVisible(true);
        return true;
    };
}

void buildLogPane(State& s)
{
    s.logPane.reset();
    s.logPane = std::make_unique<Component::LogComponent>(**s.windows, **s.logger, &**s.edit, settingsOf(s).styleConf);
    s.logPane->showLogSettings = [&s] {
        Dialog::DialogHost host;
        host.service = &**s.windows;
        host.owner = static_cast<QWidget*>((*s.windows)->mainWindow().nativeHandle());
        Dialog::LogSettingDialog(**s.logger).build(host);
    };
    s.logPane->recreate = [&s] {
        buildLogPane(s);
        s.logPane->setVisible(true);
        return true;
    };
}

void buildObjectList(State& s)
{
    s.objectList.reset();
    s.objectList = std::make_unique<Component::ObjectListComponent>(
        **s.windows, **s.edit, settingsOf(s).styleConf, Setting::SettingService::getMainStore());
    s.objectList->recreate = [&s] {
        buildObjectList(s);
        s.objectList->rebuildList();
        return true;
    };
}

// A pane around one of the preview panes' widgets; rebuilt in place when it docks or floats.
void buildWidgetPane(State& s, std::unique_ptr<Window::WidgetPane> State::*slot, const wchar_t* title,
    const char* section, Window::WindowClient::Placement placement, QWidget* (Component::PreviewPanes::*widget)() const)
{
    (s.*slot).reset();
    s.*slot = std::make_unique<Window::WidgetPane>(
        **s.windows, title, section, placement, Window::WindowClient::floatable, ((*s.previewPanes).*widget)());
    (s.*slot)->recreate = [&s, slot, title, section, placement, widget] {
        buildWidgetPane(s, slot, title, section, placement, widget);
        return true;
    };
}

void addSteps(LifeCycle& steps, State& s)
{
    steps.add(
        "desktop application", [&s] { s.application = std::make_unique<Platform::Gui::Application>(*s.argc, s.argv); },
        [&s] { s.application.reset(); });
    steps.add(
        "settings", [&s] { s.settings = std::make_unique<System::Singleton<Setting::SettingService>::Hold>(); },
        [&s] { s.settings.reset(); });
    steps.add("thread priority", [] { System::Process::SetThreadPriority("MainThreadPriority"); });
    steps.add(
        "logger",
        [&s] {
            s.logger = std::make_unique<System::Singleton<System::Logger>::Hold>();
            System::Log::info("main", "vetrel2 started");
        },
        [&s] { s.logger.reset(); });
    steps.add("fatal fault handler", [] {
        Plugin::FatalFaultHandler::install();
        Plugin::FatalFaultHandler::setRecoveryCallback(&Edit::EditService::recoverFromFatalFault);
    });
    steps.add(
        "translation",
        [&s] {
            s.translate = std::make_unique<System::Singleton<Translate::TranslateService>::Hold>();
            (*s.translate)->load();
        },
        [&s] { s.translate.reset(); });
    steps.add(
        "module service",
        [&s] {
            Plugin::ModuleService::Hooks hooks;
            hooks.dialogs = s.moduleDialogs;
            hooks.quitForInstall = [&s] {
                if (auto* edit = System::Singleton<Edit::EditService>::findInstance())
                    edit->saveProject(edit->restartFile(), true);
                Edit::EditService::restartFlag.store(1);
                s.restart = true;
                Platform::Gui::MainLoop::quit();
            };
            s.modules = std::make_unique<System::Singleton<Plugin::ModuleService>::Hold>(std::move(hooks));
            // What an installation killed half-way left: its copy of the package and its
            // staging folders.
            std::wstring plugins = L"%Plugin%";
            std::wstring scripts = L"%Script%";
            System::FileName::expandVariable(plugins);
            System::FileName::expandVariable(scripts);
            Plugin::PackageLeftovers::removeStale(
                Plugin::PackageLeftovers::temporaryFolder(), { System::toNarrow(plugins), System::toNarrow(scripts) });
        },
        [&s] { s.modules.reset(); });
    steps.add(
        "direct3d service",
        [&s] {
            s.direct3D = std::make_unique<System::Singleton<Media::Direct3DService>::Hold>(
                settingsOf(s).system.systemConf, &Setting::SettingService::getMainStore());
            s.samplers = std::make_unique<System::Singleton<Shader::SamplerStateList>::Hold>();
            s.blends = std::make_unique<System::Singleton<Shader::BlendStateList>::Hold>();
            s.rasterizers = std::make_unique<System::Singleton<Shader::RasterizerStateList>::Hold>();
            s.shaders = std::make_unique<System::Singleton<Shader::ShaderSet>::Hold>();
        },
        [&s] {
            s.shaders.reset();
            s.rasterizers.reset();
            s.blends.reset();
            s.samplers.reset();
            s.direct3D.reset();
        });
    steps.add(
        "font manager",
        [&s] {
            s.fonts = std::make_unique<System::Singleton<Media::FontManager>::Hold>(
                Media::FontManager::environmentLocale(), L"Noto Sans CJK JP");
        },
        [&s] { s.fonts.reset(); });
    steps.add(
        "sound service", [&s] { s.sound = std::make_unique<System::Singleton<Media::XAudio2Service>::Hold>(); },
        [&s] { s.sound.reset(); });
    steps.add(
        "drawing resources", [&s] { s.resources = std::make_unique<System::Singleton<Resource::ResourceSet>::Hold>(); },
        [&s] { s.resources.reset(); });
    steps.add(
        "event service", [&s] { s.events = std::make_unique<System::Singleton<Event::EventService>::Hold>(); },
        [&s] { s.events.reset(); });
    steps.add(
        "shortcut table",
        [&s] {
            Window::ShortcutTable::Hooks hooks;
            hooks.heldModifiers = &Platform::Gui::Surface::heldModifiers;
            hooks.runMenuCommand = [](int id) {
                if (auto* windows = System::Singleton<Window::WindowService>::findInstance())
                    windows->menus().runCommand(id);
            };
            // Each menu entry shows the key the table holds for it, in the shortcut column.
            hooks.setItemKeyText = [](int id, const std::wstring& keyText) {
                if (auto* windows = System::Singleton<Window::WindowService>::findInstance())
                    windows->menus().setItemKeyText(id, keyText);
            };
            s.shortcuts = std::make_unique<Window::ShortcutTable>(System::FileName::expanded(L"%AppData%/keyboard.ini"),
                settingsOf(s).system.systemConf.getSection("KeyCode"), hooks);
        },
        [&s] { s.shortcuts.reset(); });
    steps.add("mouse service", [&s] {
        Window::WindowMouseService::Settings input;
        input.dragWidth = settingsOf(s).system.dragWidth;
        input.dragHeight = settingsOf(s).system.dragHeight;
        input.doubleClickTime = static_cast<uint64_t>(settingsOf(s).system.doubleClickTime);
        Window::WindowMouseService::instance().setSettings(input);
    });
    steps.add(
        "window service",
        [&s] {
            Window::WindowService::Hooks hooks;
            Window::ShortcutTable* shortcuts = s.shortcuts.get();
            hooks.shortcutKey = [shortcuts](int key) { return shortcuts->runKey(key); };
            hooks.confirmClose = [] {
                // Closing during an export asks the export's abort question first; the
                // window stays while the user lets it run.
                auto* output = System::Singleton<Plugin::OutputService>::findInstance();
                if (output && output->isRunning()) {
                    output->confirmAbort();
                    if (output->isRunning() && !output->current()->abort)
                        return false;
                }
                auto* edit = System::Singleton<Edit::EditService>::findInstance();
                return !edit || edit->confirmSaveProject();
            };
            s.windows = std::make_unique<System::Singleton<Window::WindowService>::Hold>(
                Setting::SettingService::getMainStore(), settingsOf(s).styleConf, std::move(hooks));
            (*s.windows)->footer().setStatus(L"Initializing...");
            s.application->onTerminateRequest([] {
                if (auto* windows = System::Singleton<Window::WindowService>::findInstance())
                    windows->mainWindow().close();
            });
            // Errors handed over by other threads are shown by the main thread.
            (*s.events)->setCommandHandler(Event::EventCommandType::showError,
                [](Event::EventCommand& command) { Dialog::showError(command.text); });
            (*s.events)->setCommandHandler(Event::EventCommandType::showException, [](Event::EventCommand& command) {
                System::Log::error("Dialog::showException", L"show exception dialog.\n%ls", command.text.c_str());
                Dialog::showErrorMessage(command.text, Dialog::exceptionCaption());
            });
            // Effects tell of a bad file from render threads, and show their information
            // tooltip from a button of their setting rows.
            Effect::EffectNotice::setErrorPoster([](const std::wstring& text) { Dialog::postError(text); });
            Effect::EffectNotice::setToolTipShower(
                [](const std::wstring& text) { Window::ToolTips::showAtCursor(text, -1); });
        },
        [&s] {
            Effect::EffectNotice::setToolTipShower({});
            Effect::EffectNotice::setErrorPoster({});
            (*s.events)->setCommandHandler(Event::EventCommandType::showError, nullptr);
            (*s.events)->setCommandHandler(Event::EventCommandType::showException, nullptr);
            s.windows.reset();
        });
    steps.add(
        "input service",
        [&s] {
            // Its plug-in folder is read once the trust question can be shown.
            Plugin::InputService::Hooks hooks;
            hooks.showError = [](const std::string& text) { Dialog::showError(text); };
            s.input = std::make_unique<Plugin::InputService>(Setting::SettingService::getMainStore(), hooks);
        },
        [&s] { s.input.reset(); });
    steps.add(
        "output service",
        [&s] {
            Plugin::OutputService::Shell shell;
            shell.setInputLock = [](bool locked) {
                if (auto* windows = System::Singleton<Window::WindowService>::findInstance())
                    windows->setInputEnabled(!locked);
            };
            shell.setStatus = [](const std::wstring& status, const std::wstring& detail, float progress) {
                if (auto* windows = System::Singleton<Window::WindowService>::findInstance())
                    windows->footer().setStatus(status, detail.empty() ? nullptr : &detail, progress);
            };
            shell.notifyOutputComplete = [] { Window::TrayNotice::showFileOutputComplete(); };
            shell.showError = [](const std::string& text) { Dialog::showError(text); };
            shell.askAbort = [](const std::wstring& question) { return Dialog::showConfirm(question, false); };
            shell.context.askSavePath
                = [](const std::wstring& title, const std::wstring& filter, const std::wstring& pattern) {
                      std::wstring path;
                      if (!Dialog::showSaveFileDialog(path, { { filter, pattern } }, title, true, true))
                          return std::wstring();
                      return path;
                  };
            shell.context.scene = [] {
                auto* edit = System::Singleton<Edit::EditService>::findInstance();
                return edit ? currentSceneFormat(*edit) : Plugin::OutputFile::SceneFormat {};
            };
            shell.context.source = s.frames;
            shell.context.messageBox = [](const std::wstring& text, bool question) {
                if (question)
                    return Dialog::showConfirm(text, false);
                Dialog::showInformation(text);
                return true;
            };
            shell.completeSoundFile = [] {
                auto* edit = System::Singleton<Edit::EditService>::findInstance();
                return edit ? edit->outputCompleteSoundFile.get() : std::wstring();
            };
            // Its plug-in folder is read once the trust question can be shown.
            s.output = std::make_unique<System::Singleton<Plugin::OutputService>::Hold>(
                std::move(shell), &Setting::SettingService::getMainStore());
        },
        [&s] { s.output.reset(); });
    steps.add(
        "shell dialogs",
        [&s] {
            Dialog::ShellDialogs::Services services;
            services.host.service = &**s.windows;
            services.host.owner = static_cast<QWidget*>((*s.windows)->mainWindow().nativeHandle());
            services.showError = [](const std::wstring& text) { Dialog::showError(text); };
            services.askOkCancel = [](const std::wstring& text) { return Dialog::showConfirm(text, false); };
            services.aliasLabels = [&s] {
                std::vector<std::wstring> labels;
                if (s.effects)
                    for (const wchar_t* label : (*s.effects)->getLabelList())
                        labels.emplace_back(label);
                return labels;
            };
            s.dialogs = std::make_unique<Dialog::ShellDialogs>(std::move(services));
            s.dialogs->installOutputDialogs(**s.output);
            s.moduleDialogs->target = s.dialogs->moduleDialogs();
        },
        [&s] {
            s.moduleDialogs->target.reset();
            s.dialogs.reset();
        });
    // The plug-in folders are read only now: a plug-in the user has not trusted yet is
    // asked about, and its question needs the dialogs.
    steps.add("input and output plug-ins", [&s] {
        auto trusted
            = [&s](const std::wstring& name) { return moduleTrusted(s, name, L"", Plugin::ModuleService::typePlugin); };
        s.input->registerPluginFolder(L"%Plugin%", trusted);
        (*s.output)->registerPluginFolder(L"%Plugin%", trusted);
    });
    steps.add(
        "script service",
        [&s] {
            Plugin::ScriptService::setErrorReporter([](const std::string& text) { Dialog::showError(text); });
            s.scripts = std::make_unique<System::Singleton<Plugin::ScriptService>::Hold>();
            (*s.scripts)->registerEngines();
            (*s.scripts)->setDefault();
            // Before the effect service: the script control takes its engine when its
            // prototype is made there.
            s.scriptHooks = std::make_unique<Plugin::ScriptHostHooks>(**s.scripts);
        },
        [&s] {
            s.scriptHooks.reset();
            s.scripts.reset();
            Plugin::ScriptService::setErrorReporter({});
        });
    steps.add(
        "filter plug-ins",
        [&s] {
            s.filterPlugins = std::make_unique<Plugin::FilterPluginService>(
                [](const std::wstring& text) { Dialog::showError(text); });
            s.filterPlugins->registerPluginFolder(L"%Plugin%", [&s](const std::wstring& name) {
                return moduleTrusted(s, name, L"", Plugin::ModuleService::typePlugin);
            });
        },
        [&s] { s.filterPlugins.reset(); });
    steps.add(
        "script modules",
        [&s] {
            s.scriptModules = std::make_unique<Plugin::ScriptModuleService>(
                [](const std::wstring& text) { Dialog::showError(text); });
            s.scriptModules->scan(L"%Script%", [&s](const std::wstring& name, const std::wstring& subFolder) {
                return moduleTrusted(s, name, subFolder, Plugin::ModuleService::typeScript);
            });
            Plugin::ScriptModuleLink::install(std::make_shared<Plugin::ScriptModuleBridge>(*s.scriptModules));
        },
        [&s] {
            Plugin::ScriptModuleLink::install(nullptr);
            s.scriptModules.reset();
        });
    steps.add(
        "general plug-ins",
        [&s] {
            Plugin::CommonPluginService::Services services;
            services.events = &**s.events;
            services.input = s.input.get();
            services.output = &**s.output;
            services.scriptModules = s.scriptModules.get();
            services.showError = [](const std::string& text) { Dialog::showError(text); };
            services.mainWindow
                = [&s] { return App::PluginWindowPane::nativeWindowOf((*s.windows)->mainWindow().nativeHandle()); };
            services.adoptWindow = [&s](const Plugin::CommonPluginService::WindowClientRequest& request) {
                s.pluginPanes.push_back(std::make_unique<App::PluginWindowPane>(
                    **s.windows, request, [&s](const Plugin::CommonPlugin::ConfigEntry& entry) {
                        const auto& entries = s.generalPlugins->configMenus();
                        for (size_t i = 0; i < entries.size(); ++i)
                            if (&entries[i] == &entry || entries[i].callback == entry.callback)
                                return Menu::PluginMenus::runShowingFailure(
                                    *s.generalPlugins, &Plugin::CommonPluginService::configMenuCallback, int(i));
                    }));
            };
            services.isObjectFile
                = [&s](const std::wstring& file) { return s.fileRules && s.fileRules->isObjectFile(file); };
            // The timeline as it is when the plug-in asks (it is rebuilt on docking).
            services.timeline.scrollTo = [&s](int layer, int frame) {
                if (s.timeline)
                    s.timeline->view().setFrameRangeView(layer, frame);
            };
            services.timeline.layerFrameAt = [&s](bool screen, int x, int y, int& layer, int& frame) {
                return s.timeline && s.timeline->layerFrameAt(screen, x, y, layer, frame);
            };
            services.timeline.selectFrameRange = [&s](int start, int end) {
                if (s.timeline)
                    s.timeline->view().setSelectedFrameRange(start, end);
            };
            services.timeline.visible = [&s](int& frames, int& layers) {
                if (s.timeline) {
                    frames = s.timeline->view().visibleFrames;
                    layers = s.timeline->view().visibleLayers;
                }
            };
            // A filter plug-in a general plug-in hands over joins those loaded from files.
            services.registerFilter = [&s](FILTER_PLUGIN_TABLE* table, const std::wstring&) {
                if (s.filterPlugins)
                    s.filterPlugins->registerPlugin(table);
            };
            // A callback that holds the main thread this long is taken for hung.
            services.hangLimitMs = 60000;
            s.generalPlugins = std::make_unique<Plugin::CommonPluginService>(std::move(services));
            s.generalPlugins->scan(L"%Plugin%", [&s](const std::wstring& name) {
                return moduleTrusted(s, name, L"", Plugin::ModuleService::typePlugin);
            });
            // Filter plug-ins' buttons edit the project through the same edit section.
            Plugin::FilterPluginEffect::setEditSectionRunner([&s](void (*callback)(EDIT_SECTION*)) {
                if (s.generalPlugins)
                    s.generalPlugins->callEditSection(callback);
            });
        },
        [&s] {
            Plugin::FilterPluginEffect::setEditSectionRunner(nullptr);
            // The panes let go of the plug-ins' windows before the plug-ins are unloaded.
            s.pluginPanes.clear();
            s.generalPlugins.reset();
        });
    steps.add("input extension list", [&s] {
        s.input->updateExtTypeList();
        // The effects' file items and scripts tell media files by these.
        Effect::InputSources::setFileFilters(
            { s.input->videoFilter(), s.input->audioFilter(), s.input->imageFilter() });
    });
    steps.add(
        "cache service",
        [&s] {
            s.caches = std::make_unique<System::Singleton<Cache::CacheService>::Hold>(
                std::make_shared<Plugin::InputServiceAccess>(
                    *s.input, [](const std::wstring& text) { Dialog::postError(text); }),
                Setting::SettingService::getMainStore());
            Plugin::InputService* input = s.input.get();
            Effect::MediaFileAccess::install(
                **s.caches, [input](const std::wstring& extension) { return input->isImageExtension(extension); });
            (*s.caches)->modelCache.setModelReader(Effect::ModelFileInput::modelReader(
                [input](const std::wstring& extension) { return input->isImageExtension(extension); }));
        },
        [&s] {
            Effect::MediaFileAccess::remove();
            s.caches.reset();
        });
    steps.add(
        "drawing choice lists", [&s] { s.choiceLists = std::make_unique<Effect::ResourceChoiceLists>(**s.resources); },
        [&s] { s.choiceLists.reset(); });
    steps.add(
        "effect service",
        [&s] {
            s.effects = std::make_unique<System::Singleton<Effect::EffectService>::Hold>(
                [](const std::wstring& text) { Dialog::showError(text); }, Effect::BuiltinEffects::classes());
            Effect::ScriptRegistration::Options options;
            Plugin::ScriptService* engines = &**s.scripts;
            options.effectEngines = [engines](const std::string* key) { return engines->effectEngine(key); };
            options.movementEngines = [engines](const std::string* key) { return engines->movementEngine(key); };
            options.trusted = [&s](const std::wstring& name) {
                const size_t slash = name.find_last_of(L"/\\");
                return slash == std::wstring::npos ? moduleTrusted(s, name, L"", Plugin::ModuleService::typeScript)
                                                   : moduleTrusted(s, name.substr(slash + 1), name.substr(0, slash),
                                                       Plugin::ModuleService::typeScript);
            };
            options.hasSavedSection = [](const std::string& section) {
                return Setting::SettingService::getMainStore().sections().count(section) != 0;
            };
            Effect::ScriptRegistration::registerScripts(**s.effects, options);
            Plugin::FilterPluginRegistration::registerFilterPlugins(
                **s.effects, *s.filterPlugins, options.hasSavedSection);
            (*s.effects)->registerAlias(L"object", Effect::AliasDefine::kindObject);
            (*s.effects)->registerAlias(L"effect", Effect::AliasDefine::kindEffect);
            // The colour, text and time panes find an object's items through these.
            Effect::EffectItemRef::setChainAccess([](const Edit::Object& object) { return object.effects; });
            Effect::EffectItemRef::setTextObjectName(Effect::EffectDefine::find(L"テキスト").prototype->name);
            Effect::EffectService* registry = &**s.effects;
            Plugin::ScriptEffectLookup::install(
                [registry](const std::wstring& name) { return registry->createEffect(name); });
            Edit::EffectManager::installOperations();
            s.wipeMasks = std::make_unique<Effect::TransitionMasks>(**s.effects);
        },
        [&s] {
            s.wipeMasks.reset();
            Effect::EffectItemRef::setTextObjectName(nullptr);
            Effect::EffectItemRef::setChainAccess({});
            Edit::EffectOperations::install({});
            Plugin::ScriptEffectLookup::install({});
            s.effects.reset();
        });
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
            edit.sceneCacheReset = [] {
                if (auto* caches = System::Singleton<Cache::CacheService>::findInstance())
                    caches->imageCache.clearSceneEntries();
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
            // The general plug-ins' handlers run after the caches were emptied, in a section
            // of their own; a failing one is reported and the others still had their turn.
            edit.commandHooks.afterCacheCleared = [&s] {
                if (!s.generalPlugins)
                    return;
                try {
                    s.generalPlugins->runClearCacheHandlers();
                } catch (const std::exception& e) {
                    Dialog::showError(e.what());
                }
            };
            edit.commandHooks.focusTextPane = [&s] {
                if (!s.textSetting)
                    return;
                (*s.windows)->showWindowClient(*s.textSetting);
                s.textSetting->editor().setFocus(true);
            };
        },
        [&s] {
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
            s.videoWorker = std::make_unique<Render::RenderVideoWorker>(edit, std::move(video));
            s.renderPool = std::make_unique<Render::RenderWorkerPool>(*s.videoWorker, s.videoWorker->settings(),
                Render::RenderWorkerPool::readWorkerCount(settingsOf(s).system.systemConf));
            s.audioWorker = std::make_unique<Render::RenderAudioWorker>(
                edit, [caches] { caches->audioCache.clearSceneEntries(); });
            s.playback = std::make_unique<Render::RenderVideoPlayback>(*s.renderPool);
            Render::RenderAudioWorker* mixer = s.audioWorker.get();
            Effect::WaveformInput::setSceneAudio(
                [mixer](Edit::Scene& scene, int32_t frame) { return mixer->requestSceneAudioBuffer(scene, frame); });
            Render::MoviePlayerService::Settings player;
            player.store = &Setting::SettingService::getMainStore();
            player.status = [](const wchar_t* text, const wchar_t* detail, double progress) {
                if (auto* windows = System::Singleton<Window::WindowService>::findInstance()) {
                    const std::wstring shownDetail = detail ? detail : L"";
                    windows->footer().setStatus(
                        text ? text : L"", shownDetail.empty() ? nullptr : &shownDetail, float(progress));
                }
            };
            s.player = std::make_unique<Render::MoviePlayerService>(
                edit, *s.playback, *s.audioWorker, **s.sound, std::move(player));
            Render::MoviePlayerService* moviePlayer = s.player.get();
            edit.playbackStopper = [moviePlayer] { moviePlayer->stop(false); };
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
            Dialog::setPlaybackStopper({});
            (*s.edit)->playbackStopper = nullptr;
            Effect::WaveformInput::setSceneAudio({});
            s.player.reset();
            s.playback.reset();
            s.audioWorker.reset();
            s.renderPool.reset();
            s.videoWorker.reset();
            s.anchors.reset();
        });
    steps.add(
        "timeline pane",
        [&s] {
            buildTimeline(s);
            // A waveform summary built on the cache's worker shows once the objects are
            // drawn again; the pane of that moment draws them (it is rebuilt on docking).
            (*s.caches)->waveformCache.setReadyNotice([&s] {
                Platform::Gui::MainLoop::post([&s] {
                    if (s.timeline)
                        s.timeline->view().refreshObjects();
                });
            });
        },
        [&s] {
            (*s.caches)->waveformCache.setReadyNotice({});
            s.timeline.reset();
        });
    steps.add(
        "status bar",
        [&s] {
            Component::StatusComponent::Output output;
            output.setFooter = [](const std::wstring& left, const std::wstring& right) {
                if (auto* windows = System::Singleton<Window::WindowService>::findInstance())
                    windows->footer().setText(left, &right);
            };
            output.setTitle = [](const std::wstring& title) {
                if (auto* windows = System::Singleton<Window::WindowService>::findInstance())
                    Platform::Gui::DesktopShell::setWindowTitle(windows->mainWindow(), title);
            };
            const System::IniFile& style = settingsOf(s).styleConf;
            s.status = std::make_unique<System::Singleton<Component::StatusComponent>::Hold>(**s.edit, output,
                style.getSection("Format").find("FooterLeft").toString(L""),
                style.getSection("Format").find("FooterRight").toString(L""));
        },
        [&s] { s.status.reset(); });
    steps.add(
        "object setting pane",
        [&s] {
            Component::SettingPane::Services services(**s.windows, **s.edit, &**s.events, settingsOf(s).styleConf);
            services.calculator = Component::SettingPane::scriptCalculator(**s.scripts);
            services.shortcuts = s.shortcuts.get();
            services.dialogs = &s.dialogs->commandDialogs();
            s.presets = std::make_unique<Effect::EffectPresetManager>();
            services.presetMenu = PresetMenuFiller::make(
                **s.edit, &s.dialogs->commandDialogs(), *s.presets, s.dialogs->presetDialogs());
            const Menu::MenuBuilder::EditTarget menuTarget { **s.effects, **s.edit, services.dialogs };
            services.filterMenu = Menu::MenuBuilder::filterMenuHook(menuTarget);
            services.switchMenu = Menu::MenuBuilder::switchMenuHook(menuTarget);
            services.inputMenu = Menu::MenuBuilder::inputOutputMenuHook(menuTarget, Effect::EffectBase::typeInput);
            services.outputMenu = Menu::MenuBuilder::inputOutputMenuHook(menuTarget, Effect::EffectBase::typeOutput);
            services.movementList = Menu::MenuBuilder::movementListHook(**s.effects);
            // One set of palettes for the colour rows' preset colours and the colour pane;
            // naming a swatch refreshes what the panes show of the preset colours.
            Edit::EditService* edit = &**s.edit;
            s.palettes
                = std::make_unique<Effect::PaletteManager>([](const std::wstring& text) { Dialog::showError(text); },
                    [edit](const std::function<void()>& change) {
                        Edit::UpdateSection section(*edit);
                        section.updateTimeSetting = true;
                        section.notifyObject = true;
                        change();
                    });
            s.palettes->reload();
            Dialog::SettingPaneHooks::install(services, s.input.get(), s.palettes.get());
            services.showColorPane = [&s](const std::shared_ptr<Edit::Object>& object, Effect::EffectItemColor& item) {
                if (s.colorSetting)
                    s.colorSetting->setTarget(object, &item, true);
            };
            // The time-control pane is made after this one; the rows reach it when they run.
            services.showTimeControl
                = [&s](const std::shared_ptr<Edit::Object>& object, Effect::EffectItemNumber& item) {
                      if (s.timeSetting)
                          s.timeSetting->setTargetItem(object, item);
                  };
            services.timeControlChosen
                = [&s](const std::shared_ptr<Edit::Object>& object, Effect::EffectItemNumber& item) {
                      if (s.timeSetting)
                          s.timeSetting->onTimeControlChosen(object, item);
                  };
            s.settingPane = std::make_unique<Component::SettingPane>(std::move(services));
        },
        [&s] {
            s.settingPane.reset();
            s.presets.reset();
            s.palettes.reset();
        });
    steps.add(
        "preview panes",
        [&s] {
            Media::XAudio2Service* sound = &**s.sound;
            Plugin::ModuleService* modules = &**s.modules;
            s.previewPanes = std::make_unique<Component::PreviewPanes>(Component::PreviewServices { **s.edit,
                **s.events, *s.videoWorker, s.audioWorker.get(), s.player.get(), s.anchors,
                &Setting::SettingService::getMainStore(), &settingsOf(s).styleConf, &settingsOf(s).system.systemConf,
                [sound](int volume) { sound->setVolume(volume); },
                [modules](const std::vector<std::wstring>& paths) { modules->requestInstall(paths); },
                [&s] {
                    auto& settings = settingsOf(s);
                    Dialog::GridDialog(
                        **s.edit, { settings.gridWidth, settings.gridHeight, settings.gridX, settings.gridY })
                        .build(dialogHost(s));
                },
                [&s] {
                    auto& settings = settingsOf(s);
                    Dialog::GridCameraDialog(**s.edit, { settings.gridStep, settings.gridRange }).build(dialogHost(s));
                },
                [&s] {
                    Dialog::LevelMeterDialog(s.player->levelMeterThresholdRed, s.player->levelMeterThresholdYellow)
                        .build(dialogHost(s));
                } });
            buildWidgetPane(s, &State::previewPane, L"プレビュー編集", "Window.preview",
                { 0, 0, 0.75f, 0.55f, Window::DockedPane::centre, true }, &Component::PreviewPanes::previewWidget);
            buildWidgetPane(s, &State::scenePreviewPane, L"シーンプレビュー", "Window.scene.preview",
                { 0, 0, 0.25f, 0.3f, Window::DockedPane::left, false }, &Component::PreviewPanes::scenePreviewWidget);
        },
        [&s] {
            s.scenePreviewPane.reset();
            s.previewPane.reset();
            s.previewPanes.reset();
        });
    steps.add(
        "layer setting pane", [&s] { buildLayerSetting(s); }, [&s] { s.layerSetting.reset(); });
    steps.add(
        "colour setting pane", [&s] { buildColorSetting(s); }, [&s] { s.colorSetting.reset(); });
    steps.add(
        "time-control pane",
        [&s] {
            s.movementParams = std::make_unique<Effect::MovementParamsManager>(
                [](const std::wstring& text) { Dialog::postError(text); });
            s.movementParams->load();
            buildTimeSetting(s);
        },
        [&s] {
            s.timeSetting.reset();
            s.movementParams.reset();
        });
    steps.add(
        "text setting pane", [&s] { buildTextSetting(s); }, [&s] { s.textSetting.reset(); });
    steps.add(
        "log pane", [&s] { buildLogPane(s); }, [&s] { s.logPane.reset(); });
    steps.add(
        "scene list pane",
        [&s] {
            buildWidgetPane(s, &State::sceneListPane, L"シーン一覧", "Window.scene.list",
                { 0, 0.3f, 0.25f, 1, Window::DockedPane::left, false }, &Component::PreviewPanes::sceneListWidget);
        },
        [&s] { s.sceneListPane.reset(); });
    steps.add(
        "object list pane", [&s] { buildObjectList(s); }, [&s] { s.objectList.reset(); });
    steps.add(
        "media explorer panes",
        [&s] {
            const int count = settingsOf(s).layout.getValue("ExplorerWindowNum").toInt(1);
            for (int index = 0; index < count; ++index) {
                auto pane = std::make_unique<Component::ExplorerComponent>(
                    **s.windows, Setting::SettingService::getMainStore(), settingsOf(s).styleConf, index);
                pane->folders = Menu::EtcMenu::folders();
                pane->showError = [](const std::wstring& text) { Dialog::showError(text); };
                s.explorers.push_back(std::move(pane));
            }
        },
        [&s] {
            // The first pane saves the bookmarks: the others go before it.
            while (!s.explorers.empty())
                s.explorers.pop_back();
        });
    steps.add(
        "menus",
        [&s] {
            Menu::MenuContext context;
            context.menus = &(*s.windows)->menus();
            context.shortcuts = s.shortcuts.get();
            context.edit = &**s.edit;
            context.commands = s.commands.get();
            context.output = &**s.output;
            context.input = s.input.get();
            context.player = s.player.get();
            context.settings = &settingsOf(s);
            context.windows = &**s.windows;
            context.timeline = [&s] { return s.timeline.get(); };
            context.plugins = s.generalPlugins.get();
            context.pluginInformation = [&s] { return pluginInformationRows(s); };
            context.copyFrame = [&s](bool withAlpha) {
                if (s.previewPanes)
                    s.previewPanes->preview().copyFrameToClipboard(withAlpha);
            };
            context.preview = [&s] { return s.previewPanes ? &s.previewPanes->preview() : nullptr; };
            context.scenePreview = [&s] { return s.previewPanes ? &s.previewPanes->scenePreview() : nullptr; };
            context.palettes = [&s] { return s.palettes.get(); };
            context.movementParams = [&s] { return s.movementParams.get(); };
            context.closeMainWindow = [] {
                Platform::Gui::MainLoop::post([] {
                    if (auto* windows = System::Singleton<Window::WindowService>::findInstance())
                        windows->mainWindow().close();
                });
            };
            s.menus = std::make_unique<Menu::MenuSet>(context);
            s.menus->build();
            (*s.windows)->changeLanguage(*s.shortcuts);
            // A language switch empties the menus and builds them again in the new language.
            (*s.translate)->setReloadHandler([&s] { (*s.windows)->changeLanguage(*s.shortcuts); });
            (*s.translate)->setMessageHandler([](const std::wstring& text, const std::wstring&) {
                Dialog::showInformation(text);
            });
        },
        [&s] {
            (*s.translate)->setMessageHandler({});
            (*s.translate)->setReloadHandler({});
            s.menus.reset();
        });
    steps.add(
        "unfinished run check",
        [&s] {
            Edit::EditService& edit = **s.edit;
            s.session = std::make_unique<SessionMarker>(
                System::FileName::expanded(L"%AppData%"), System::FileName::expanded(L"%Backup%"), edit.recoverFile(),
                [&edit](pid_t pid) { return edit.recoverCopyFile(pid); },
                [](const std::string& name) { return static_cast<pid_t>(Edit::EditService::recoverCopyOwner(name)); });
            s.session->begin();
        },
        [&s] {
            s.session->end();
            s.session.reset();
        });
    steps.add("module trust file", [&s] { (*s.modules)->saveTrustFile(); });
    steps.add("layout", [&s] {
        (*s.windows)->updateLayout();
        s.timeline->view().refreshScene();
        (*s.windows)->footer().setStatus(L"");
        System::Log::info("main", "main window opened");
    });
    steps.add("application begin", [&s] { (*s.events)->applicationBegin.notify(); });
}

// The box of a failure during start-up or teardown: owned by the main window while it
// exists, task-modal otherwise.
void showFailure(const std::exception& e)
{
    const std::wstring text = System::toWide(std::string(e.what()));
    System::Log::error("Dialog::showException", L"show exception dialog.\n%ls", text.c_str());
    std::fprintf(stderr, "%s\n", e.what());
    Dialog::showErrorMessage(text, Dialog::exceptionCaption());
}

void runMainLoop(State& s)
{
    try {
        if (s.options.onLoopStart)
            Platform::Gui::MainLoop::post(s.options.onLoopStart);
        (*s.windows)->processMessage();
    } catch (const std::exception& e) {
        exceptionExitFlag = true;
        Edit::EditService::exceptionFlag.store(1);
        Edit::EditService& edit = **s.edit;
        edit.backupHistory.stopAutoBackupTimer();
        Dialog::showException(e);
        edit.applicationRecovery();
    }
}

void shutDown(State& s)
{
    if (auto* caches = System::Singleton<Cache::CacheService>::findInstance())
        caches->waveformCache.stop();
    (*s.events)->applicationEnd.notify();
    s.player->stop(false);
    s.videoWorker->walkingThread().stop();
    s.videoWorker->objectWorker().stop();
    s.audioWorker->walkingThread().stop();
    s.audioWorker->objectWorker().stop();
}

void relaunch(const std::string& programPath)
{
    if (programPath.empty())
        return;
    std::string path = programPath;
    std::string flag = "-restart";
    char* arguments[] = { path.data(), flag.data(), nullptr };
    pid_t child = 0;
    posix_spawn(&child, path.c_str(), nullptr, nullptr, arguments, environ);
}

} // namespace

bool Program::exceptionExit() { return exceptionExitFlag; }

std::vector<std::string> Program::stepNames()
{
    State state;
    LifeCycle steps;
    addSteps(steps, state);
    return steps.names();
}

int Program::run(int& argc, char** argv, Options options)
{
    State state;
    state.options = std::move(options);
    state.argc = &argc;
    state.argv = argv;
    LifeCycle steps;
    addSteps(steps, state);
    steps.setStepWatch(state.options.stepWatch);
    steps.setReleaseWatch(state.options.releaseWatch);
    try {
        steps.start();
    } catch (const std::exception& e) {
        showFailure(e);
        return 0;
    }
    if (state.options.runLoop)
        runMainLoop(state);
    // The user has answered the save question: from here on, a worker stuck in a
    // plug-in's code must not keep the process alive. Ending that way, the run still
    // counts as ended (the next start offers no recovery).
    std::optional<SessionMarker> marker;
    if (state.session)
        marker = *state.session;
    const ExitWatchdog watchdog(ExitWatchdog::defaultLimit, [marker]() mutable {
        if (marker)
            marker->end();
    });
    try {
        shutDown(state);
    } catch (const std::exception& e) {
        System::Log::error("main", "shut-down: %s", e.what());
    }
    try {
        steps.release();
    } catch (const std::exception& e) {
        showFailure(e);
    }
    std::fprintf(stderr, "vetrel2 stopped\n");
    if (state.restart || Edit::EditService::restartFlag.load() != 0)
        relaunch(state.options.programPath);
    return 0;
}

} // namespace App
