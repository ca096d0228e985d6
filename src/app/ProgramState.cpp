/*
 * Builds and destroys the state the start-up steps share, and holds two helpers that read it. The
 * long include list completes the types the header only declares, which the owning pointers need
 * in order to delete what they hold. Both helpers depend on how far start-up has come, since they
 * use members that a step has to fill first.
 */
#include "app/ProgramState.h"

#include "app/FileInputRules.h"
#include "app/LateFrameSource.h"
#include "app/LateModuleDialogs.h"
#include "app/MenuSet.h"
#include "app/PluginWindowPane.h"
#include "app/SessionMarker.h"
#include "app/ShellMouseInput.h"
#include "app/ShellUi.h"
#include "app/StatusComponent.h"
#include "builtin/common/ResourceChoiceLists.h"
#include "builtin/transition/TransitionMasks.h"
#include "catalogue/EffectService.h"
#include "edit/EditCommand.h"
#include "edit/EditService.h"
#include "edit/UndoService.h"
#include "effect/palette/PaletteManager.h"
#include "effect/preset/EffectPresetManager.h"
#include "effect/preset/MovementParamsManager.h"
#include "foundation/EventService.h"
#include "foundation/Log.h"
#include "foundation/Logger.h"
#include "foundation/SettingService.h"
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
#include "plugin/CommonPluginService.h"
#include "plugin/FilterPluginService.h"
#include "plugin/InputService.h"
#include "plugin/ModuleService.h"
#include "plugin/OutputService.h"
#include "plugin/ProgramWatch.h"
#include "plugin/ScriptModuleService.h"
#include "render/CacheService.h"
#include "render/MoviePlayerService.h"
#include "render/RenderAudioWorker.h"
#include "render/RenderVideoPlayback.h"
#include "render/RenderVideoWorker.h"
#include "render/RenderWorkerPool.h"
#include "script/ScriptHostHooks.h"
#include "script/ScriptService.h"
#include "ui/dialogs/ShellDialogs.h"
#include "ui/preview/AnchorList.h"
#include "ui/preview/PreviewPanes.h"
#include "ui/preview/SceneListComponent.h"
#include "ui/settings/EffectColorSettingComponent.h"
#include "ui/settings/EffectTextSettingComponent.h"
#include "ui/settings/EffectTimeSettingComponent.h"
#include "ui/settings/ExplorerComponent.h"
#include "ui/settings/LogComponent.h"
#include "ui/settings/SettingPane.h"
#include "ui/timeline/EditComponent.h"
#include "ui/timeline/LayerSettingComponent.h"
#include "ui/timeline/ObjectListComponent.h"
#include "window/ShortcutTable.h"
#include "window/WidgetPane.h"
#include "window/WindowService.h"

namespace App {

// These two objects exist before any step runs, so a step can already share them while the other
// pointers are still empty.
ProgramState::ProgramState()
    : moduleDialogs(std::make_shared<LateModuleDialogs>())
    , frames(std::make_shared<LateFrameSource>())
{
}

// Defaulted here rather than in the header, where the members' types are incomplete. Whatever is
// still held goes in reverse order of declaration, so session goes first and settings after the
// services declared below it.
ProgramState::~ProgramState() = default;

// The first dereference reaches the singleton's hold, the second the service inside it. Call this
// only while settings is filled, as an empty pointer is not checked for.
Setting::SettingService& settingsOf(ProgramState& state) { return **state.settings; }

// Two checks must both pass: the trust check, then the comparison with the ended call. Without the
// module service the answer is false, so nothing counts as trusted before that service exists.
bool moduleTrusted(ProgramState& state, const std::wstring& name, const std::wstring& subFolder, int kind)
{
    // Asked first: the plug-in left out keeps its trust for the start after.
    if (!state.modules || !(*state.modules)->checkTrust(name, subFolder, kind, false))
        return false;
    // With no ended call recorded, the trust answer stands alone. Otherwise the module is compared
    // by its install path, made from kind, subFolder and name; nothing is inserted before name, so
    // the folder part must bring its own separator.
    if (!state.endedCall
        || !state.endedCall->isModule(Plugin::ModuleService::getInstallPluginScriptPath(kind, subFolder) + name))
        return true;
    // Reached only with a recorded call that matches this module, so endedCall can be read without
    // another check.
    System::Log::warn("App::moduleTrusted", L"%ls is not loaded in this run: the last run ended its call %ls()",
        state.endedCall->module.c_str(), state.endedCall->call.c_str());
    return false;
}

} // namespace App
