// What the start-up steps create, in one place: each step fills its members and its release
// empties them again, so the steps in the other files reach each other's services here.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/EndedPluginCall.h"
#include "app/Program.h"
#include "foundation/Singleton.h"

namespace Cache {
class CacheService;
}
namespace Component {
class EditComponent;
class EffectColorSettingComponent;
class EffectTextSettingComponent;
class EffectTimeSettingComponent;
class ExplorerComponent;
class LayerSettingComponent;
class LogComponent;
class ObjectListComponent;
class PreviewPanes;
class SceneListComponent;
class SettingPane;
class StatusComponent;
}
namespace Dialog {
class ShellDialogs;
}
namespace Edit {
class EditCommand;
class EditService;
}
namespace Effect {
class EffectPresetManager;
class EffectService;
class MovementParamsManager;
class PaletteManager;
class ResourceChoiceLists;
class TransitionMasks;
}
namespace Event {
class EventService;
}
namespace Media {
class Direct3DService;
class FontManager;
class XAudio2Service;
}
namespace Menu {
class MenuSet;
}
namespace Platform::Gui {
class Application;
}
namespace Platform::Os {
class SystemMetrics;
}
namespace Plugin {
class CommonPluginService;
class FilterPluginService;
class InputService;
class ModuleService;
class OutputService;
class ProgramWatch;
class ScriptModuleService;
class ScriptHostHooks;
class ScriptService;
}
namespace Preview {
class AnchorList;
}
namespace Render {
class MoviePlayerService;
class RenderAudioWorker;
class RenderVideoPlayback;
class RenderVideoWorker;
class RenderWorkerPool;
}
namespace Resource {
class ResourceSet;
}
namespace Setting {
class SettingService;
}
namespace Shader {
class BlendStateList;
class RasterizerStateList;
class SamplerStateList;
class ShaderSet;
}
namespace System {
class Logger;
}
namespace Translate {
class TranslateService;
}
namespace Undo {
class UndoService;
}
namespace Window {
class ShortcutTable;
class WidgetPane;
class WindowService;
}

namespace App {

class FileInputRules;
class LateFrameSource;
class LateModuleDialogs;
class PluginWindowPane;
class SessionMarker;
class ShellMouseInput;
class ShellUi;

template <typename T> using HoldPtr = std::unique_ptr<typename System::Singleton<T>::Hold>;

// Everything the steps create, released by the steps in reverse.
struct ProgramState {
    ProgramState();
    ~ProgramState();

    Program::Options options;
    int* argc = nullptr;
    char** argv = nullptr;
    std::unique_ptr<Platform::Gui::Application> application;
    // The metrics in place before the desktop's: put back as the program ends.
    std::shared_ptr<const Platform::Os::SystemMetrics> metricsBefore;
    HoldPtr<Setting::SettingService> settings;
    HoldPtr<System::Logger> logger;
    std::unique_ptr<Plugin::ProgramWatch> watch;
    // The plug-in call the last run ended because it hung: its plug-in is left out of this run.
    std::optional<EndedPluginCall> endedCall;
    HoldPtr<Translate::TranslateService> translate;
    std::shared_ptr<LateModuleDialogs> moduleDialogs;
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
    std::shared_ptr<LateFrameSource> frames;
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
    // Reads the registered scripts' files again (their bodies only).
    std::function<void()> refreshScripts;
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
    std::unique_ptr<Component::SceneListComponent> sceneList;
    std::unique_ptr<Component::ObjectListComponent> objectList;
    std::vector<std::unique_ptr<Component::ExplorerComponent>> explorers;
    std::unique_ptr<Menu::MenuSet> menus;
    std::unique_ptr<SessionMarker> session;
    bool restart = false;
};

Setting::SettingService& settingsOf(ProgramState& state);

// Whether the module of the folder of its kind is loaded: the user trusts it (a new one is
// asked about), and it is not the plug-in whose call the last run ended.
bool moduleTrusted(ProgramState& state, const std::wstring& name, const std::wstring& subFolder, int kind);

} // namespace App
