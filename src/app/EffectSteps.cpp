// The caches, the drawing choice lists and the effect service with the scripts and filter
// plug-ins registered as effects; they need the input service and the script engines.
#include "app/EffectSteps.h"

#include "app/LifeCycle.h"
#include "app/MessageDialogs.h"
#include "app/OldEffectNames.h"
#include "app/ProgramState.h"
#include "builtin/color/ExpandedColorFilter.h"
#include "builtin/common/BuiltinEffects.h"
#include "builtin/common/MediaFileAccess.h"
#include "builtin/common/ResourceChoiceLists.h"
#include "builtin/control/CameraControl.h"
#include "builtin/input/ModelFileInput.h"
#include "builtin/script/ScriptRegistration.h"
#include "builtin/transition/TransitionMasks.h"
#include "catalogue/EffectService.h"
#include "edit/EffectManager.h"
#include "edit/EffectOperations.h"
#include "edit/Object.h"
#include "edit/UndoService.h"
#include "effect/core/EffectBase.h"
#include "effect/define/EffectDefine.h"
#include "effect/item/EffectItemColor.h"
#include "effect/item/EffectItemLayerObject.h"
#include "effect/item/EffectItemRef.h"
#include "foundation/SettingService.h"
#include "foundation/Singleton.h"
#include "media/ResourceSet.h"
#include "plugin/FilterPluginRegistration.h"
#include "plugin/FilterPluginService.h"
#include "plugin/InputService.h"
#include "plugin/InputServiceAccess.h"
#include "plugin/ModuleService.h"
#include "render/CacheService.h"
#include "script/ScriptEffectLookup.h"
#include "script/ScriptService.h"

namespace App {

// Adds three start and stop pairs to the life cycle: the caches, the drawing choice lists, and the
// effect service with what is registered in it. Each start function builds an object owned by the
// program state, and two of them also hand static hooks in other classes callbacks that reach it
// through raw pointers or references. The matching stop functions therefore take the hooks away
// before they destroy the owner. The input service, resources, script engines, filter plug-ins and
// settings are read from the shared state, so they have to exist before the start functions that
// use them run.
void addEffectSteps(LifeCycle& steps, ProgramState& s)
{
    steps.add(
        "cache service",
        [&s] {
            s.caches = std::make_unique<System::Singleton<Cache::CacheService>::Hold>(
                std::make_shared<Plugin::InputServiceAccess>(
                    *s.input, [](const std::wstring& text) { Dialog::postError(text); }),
                Setting::SettingService::getMainStore());
            // Both image checks below keep this raw pointer after the start function returns, so
            // the input service has to outlive the caches.
            Plugin::InputService* input = s.input.get();
            Effect::MediaFileAccess::install(
                **s.caches, [input](const std::wstring& extension) { return input->isImageExtension(extension); });
            (*s.caches)->modelCache.setModelReader(Effect::ModelFileInput::modelReader(
                [input](const std::wstring& extension) { return input->isImageExtension(extension); }));
        },
        [&s] {
            // The media access was installed with a reference to the cache service, so it goes
            // first.
            Effect::MediaFileAccess::remove();
            s.caches.reset();
        });
    steps.add(
        "drawing choice lists", [&s] { s.choiceLists = std::make_unique<Effect::ResourceChoiceLists>(**s.resources); },
        [&s] { s.choiceLists.reset(); });
    steps.add(
        "effect service",
        [&s] {
            // The built-in classes go in at construction, ahead of the scripts, filter plug-ins
            // and aliases registered below.
            s.effects = std::make_unique<System::Singleton<Effect::EffectService>::Hold>(
                [](const std::wstring& text) { Dialog::showError(text); }, Effect::BuiltinEffects::classes());
            Effect::ScriptRegistration::Options options;
            Plugin::ScriptService* engines = &**s.scripts;
            options.effectEngines = [engines](const std::string* key) { return engines->effectEngine(key); };
            options.movementEngines = [engines](const std::string* key) { return engines->movementEngine(key); };
            // The name is split at its last slash of either kind into file and folder: sub\a.anm
            // is checked as a.anm in folder sub, and a plain a.anm with an empty folder.
            options.trusted = [&s](const std::wstring& name) {
                const size_t slash = name.find_last_of(L"/\\");
                return slash == std::wstring::npos ? moduleTrusted(s, name, L"", Plugin::ModuleService::typeScript)
                                                   : moduleTrusted(s, name.substr(slash + 1), name.substr(0, slash),
                                                       Plugin::ModuleService::typeScript);
            };
            // Tells whether the main settings already hold a section of that name; the filter
            // plug-in registration below shares this check.
            options.hasSavedSection = [](const std::string& section) {
                return Setting::SettingService::getMainStore().sections().count(section) != 0;
            };
            Effect::ScriptRegistration::registerScripts(**s.effects, options);
            // Set after the first registration, so only the copy captured by the refresh function
            // below carries it. That function runs again when the caches are emptied.
            options.refresh = true;
            Effect::EffectService* scriptRegistry = &**s.effects;
            s.refreshScripts
                = [scriptRegistry, options] { Effect::ScriptRegistration::registerScripts(*scriptRegistry, options); };
            Plugin::FilterPluginRegistration::registerFilterPlugins(
                **s.effects, *s.filterPlugins, options.hasSavedSection);
            (*s.effects)->registerAlias(L"object", Effect::AliasDefine::kindObject);
            (*s.effects)->registerAlias(L"effect", Effect::AliasDefine::kindEffect);
            // The colour, text and time panes find an object's items through these.
            Effect::EffectItemRef::setChainAccess([](const Edit::Object& object) { return object.effects; });
            // The colour pane's edits record the effects they change in the open undo step.
            Effect::EffectItemRef::setUndoRecorder([](const std::shared_ptr<Effect::EffectBase>& effect) {
                // The undo service is looked up at each call because it is made in a separate
                // step; while there is none, the change simply goes unrecorded.
                if (auto* undo = System::Singleton<Undo::UndoService>::findInstance())
                    undo->addEffectUndoUpdate(effect);
            });
            // The prototype is dereferenced at once, so the effect has to be defined by this
            // point.
            Effect::EffectItemRef::setTextObjectName(Effect::EffectDefine::find(L"テキスト").prototype->name);
            Effect::EffectService* registry = &**s.effects;
            OldEffectNames::install(*registry);
            Plugin::ScriptEffectLookup::install(
                [registry](const std::wstring& name) { return registry->createEffect(name); });
            Edit::EffectManager::installOperations();
            // Older parameter names of an effect, as effect.conf maps them, still load.
            const System::IniFile* effectConf = &settingsOf(s).effectConf;
            // The source hands out a pointer into the settings, not a copy, so they must stay in
            // place until the stop function clears it.
            Effect::EffectBase::setEffectConfSource([effectConf] { return effectConf; });
            // Layer-object items (the camera's focus) follow the object on their layer.
            Effect::EffectItemLayerObject::setFollower(&Effect::CameraControl::followLayerPosition);
            // A colour item takes its colour from the 拡張色設定 effects behind its effect.
            Effect::ExpandedColorFilter::installResolver();
            s.wipeMasks = std::make_unique<Effect::TransitionMasks>(**s.effects);
        },
        [&s] {
            // Built last from a reference to the effect service, so it is released first.
            s.wipeMasks.reset();
            Effect::EffectItemColor::setExpandedColorResolver({});
            Effect::EffectItemLayerObject::setFollower({});
            Effect::EffectBase::setEffectConfSource({});
            // The cache-clearing hook tests this function before calling it, so emptying it
            // prevents a call on a destroyed registry.
            s.refreshScripts = nullptr;
            Effect::EffectItemRef::setTextObjectName(nullptr);
            Effect::EffectItemRef::setUndoRecorder({});
            Effect::EffectItemRef::setChainAccess({});
            // Counterpart of the installOperations call in the start function.
            Edit::EffectOperations::install({});
            Plugin::ScriptEffectLookup::install({});
            OldEffectNames::remove();
            // Goes last, because the lookups and callbacks cleared above point into it.
            s.effects.reset();
        });
}

} // namespace App
