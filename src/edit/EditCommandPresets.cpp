// Applying effect presets to objects.
#include "edit/EditCommand.h"
#include "edit/EditService.h"
#include "edit/EditServiceUi.h"
#include "edit/EffectManager.h"
#include "edit/Object.h"
#include "edit/ProjectFile.h"
#include "edit/Scene.h"
#include "edit/UndoService.h"
#include "edit/UpdateSection.h"
#include "effect/core/EffectBase.h"
#include "effect/preset/EffectPresetManager.h"
#include "foundation/Exception.h"
#include "foundation/IniFile.h"
#include "foundation/Log.h"
#include "foundation/StringHelper.h"

namespace Edit {

namespace {

// Loads a preset file into the effect chain of an object and into the matching effects of other
// selected objects. The multi-object entry reads the file, checks its target, opens one undo step
// and calls the single-object loader for each pair. Effects are located by identity, so two with
// the same name are told apart, and one that is not in the chain raises an exception. Exceptions
// from reading or applying the preset are caught in the entry, logged and shown to the user.
size_t indexOf(const Object& object, const Effect::EffectBase& effect)
{
    for (size_t i = 0; i < object.effects.size(); ++i)
        if (object.effects[i].get() == &effect)
            return i;
    throw System::Exception("Effect::EffectPresetManager::loadMultiEffectPresetFile", "invalid effect index");
}

} // namespace

// Lays the sections Effect.0, Effect.1 and so on over the chain from position first. An effect
// whose name already matches is updated in place; otherwise setEffectByName supplies one. With all
// set, end bounds the effects kept beforehand and not the number loaded.
void EditCommand::loadEffectPresetFile(UpdateSection& section, const System::IniFile& ini,
    const std::shared_ptr<Object>& object, size_t first, size_t end, bool all)
{
    auto& undo = section.undoService();
    undo.addObjectUndoEffect(object);
    EffectManager manager(*object);
    if (all)
        while (object->effects.size() > end)
            manager.removeEffect(*object->effects.back());
    const int sections = static_cast<int>(object->middlePoints.size());
    // The first missing number ends the load, so a file with Effect.0, Effect.1 and Effect.3 loads
    // two effects.
    for (size_t i = first; all || i < end; ++i) {
        const std::string name = "Effect." + std::to_string(i - first);
        if (ini.sections().count(name) == 0)
            break;
        const auto preset = ini.getSection(name);
        const std::wstring effectName = preset.getValue("effect.name").toString();
        std::shared_ptr<Effect::EffectBase> effect;
        if (i < object->effects.size() && effectName == object->effects[i]->name) {
            effect = object->effects[i];
            undo.addEffectUndoUpdate(effect);
        } else {
            // The effect the preset is applied to must be of the same kind as its first entry;
            // later positions may differ.
            if (i == first && i < object->effects.size())
                throw System::Exception("Effect::EffectPresetManager::loadEffectPresetFile", "different top effect");
            // A negative index turns into a huge size_t, which at() answers with an exception.
            effect = object->effects.at(static_cast<size_t>(manager.setEffectByName(effectName)));
        }
        effect->loadIniSectionParameter(preset);
        // The preset need not match this object's number of sections, so the item values are
        // resized to its middle points.
        EffectManager::resizeItemValues(*effect, sections);
    }
    manager.updateOutputEffect();
}

void EditCommand::loadMultiEffectPresetFile(
    const std::wstring& path, const std::shared_ptr<Object>& object, const std::shared_ptr<Effect::EffectBase>& chosen)
{
    try {
        System::IniFile ini;
        ProjectFile::readIniFile(ini, path, false, "Effect::EffectPresetManager::loadMultiEffectPresetFile");
        const std::wstring target = ini.getSection("Preset").getValue("target").toString();
        // An unknown target is rejected before the section opens, so no undo step begins for it.
        if (target != L"all" && target != L"self")
            throw System::Exception("Effect::EffectPresetManager::loadMultiEffectPresetFile", "invalid preset target");
        const bool all = target == L"all";
        UpdateSection section(service_);
        section.resetSettingPanes();
        section.notifyObject = true;
        section.object = object;
        section.beginUndoStep();
        const size_t k = indexOf(*object, *chosen);
        // The others are found before the object's chain changes.
        const auto others = section.scene->getSelectedSameEffectPairs(*object, chosen);
        loadEffectPresetFile(
            section, ini, object, k, Effect::EffectPresetManager::selfRangeEnd(object->effects, k), all);
        for (const auto& [other, effect] : others) {
            const size_t j = indexOf(*other, *effect);
            loadEffectPresetFile(
                section, ini, other, j, Effect::EffectPresetManager::selfRangeEnd(other->effects, j), all);
        }
    } catch (const std::exception& error) {
        // The user sees a general message; the detailed cause goes to the log.
        System::Log::warn("Effect::EffectPresetManager::loadMultiEffectPresetFile", "%s", error.what());
        if (auto* ui = service_.ui())
            ui->postError(L"プリセットの読み込みに失敗しました");
    }
}

} // namespace Edit
