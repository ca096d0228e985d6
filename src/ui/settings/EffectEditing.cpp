// Cut, copy, paste and defaults of effects.
#include "ui/settings/EffectEditing.h"

#include <algorithm>

#include "edit/EffectManager.h"
#include "edit/Object.h"
#include "edit/UndoService.h"
#include "edit/UpdateSection.h"
#include "effect/core/EffectBase.h"
#include "effect/define/EffectDefine.h"
#include "foundation/Log.h"

namespace Component {

using Effect::EffectBase;

// Edits an object's effect list and keeps a clipboard of effects for it. Cut, paste and reset
// share one path: check the input, open an update section, set its flags, begin an undo step,
// record the old state, and only then change the object. Paste does not insert the clipboard
// entries themselves: it has the object create an effect from each entry's definition and copies
// the entry's item data into it. Saving or discarding defaults works on the definition alone, with
// no section or undo step.
EffectEditing::EffectEditing(Edit::SectionHost& host)
    : host_(host)
{
}

EffectEditing::EffectPointer EffectEditing::copyOf(const EffectBase& effect)
{
    EffectPointer copy = Effect::EffectDefine::find(effect.name).createEffect();
    copy->setItemData(effect);
    copy->disable = effect.disable;
    copy->displayHide = effect.displayHide;
    return copy;
}

// Kind 0 fits everywhere, kind 3 also fits objects of kind 1 and 2, and an object of kind 3 takes
// all but kind 4. The order of the arguments matters: fitsMedia(0, 1) is true, fitsMedia(1, 0) is
// false.
bool EffectEditing::fitsMedia(int m, int k)
{
    return m == k || m == 0 || ((k == 1 || k == 2) && m == 3) || (k == 3 && m != 4);
}

// Asks for the panes to be reset, not just updated, because their blocks stand for effects that
// the change may add or remove.
void EffectEditing::effectListFlags(Edit::UpdateSection& section, const std::shared_ptr<Edit::Object>& target)
{
    section.resetSettingPanes();
    section.notifyObject = true;
    section.object = target;
}

void EffectEditing::removeEffects(
    const std::shared_ptr<Edit::Object>& target, const std::vector<EffectPointer>& effects)
{
    Edit::UpdateSection section(host_);
    effectListFlags(section, target);
    section.beginUndoStep();
    // The effects are recorded before the first removal, or undo would bring back a list already
    // shortened.
    section.undoService().addObjectUndoEffect(target);
    Edit::EffectManager manager(*target);
    for (const auto& effect : effects)
        manager.removeEffect(*effect);
}

void EffectEditing::cutEffect(const std::shared_ptr<Edit::Object>& target, const EffectPointer& effect)
{
    if (!target || !effect)
        return;
    System::Log::info("Component::EffectSetting::cutEffect", "cut effect");
    clipboard.clear();
    clipboard.push_back(copyOf(*effect));
    // The braces copy the pointer, so the effect outlives its removal even when the caller passed
    // an element of the object's own list.
    removeEffects(target, { effect });
}

void EffectEditing::cutAfterEffect(
    const std::shared_ptr<Edit::Object>& target, const std::vector<EffectPointer>& effects)
{
    if (!target || effects.empty())
        return;
    System::Log::info("Component::EffectSetting::cutAfterEffect", "cut after effect");
    clipboard = effects;
    removeEffects(target, effects);
}

void EffectEditing::copyEffect(const std::shared_ptr<Edit::Object>& target, const EffectPointer& effect)
{
    if (!target || !effect || effect->type != EffectBase::typeFilter)
        return;
    System::Log::info("Component::EffectSetting::copyEffect", "copy effect");
    clipboard.clear();
    clipboard.push_back(copyOf(*effect));
}

// Only the first effect is tested for being a filter; other types further down the list are stored
// too and are sifted out by pasteEffect. A refused copy leaves the clipboard as it was.
void EffectEditing::copyAfterEffect(
    const std::shared_ptr<Edit::Object>& target, const std::vector<EffectPointer>& effects)
{
    if (!target || effects.empty() || effects.front()->type != EffectBase::typeFilter)
        return;
    System::Log::info("Component::EffectSetting::copyAfterEffect", "copy after effect");
    clipboard = effects;
}

void EffectEditing::pasteEffect(const std::shared_ptr<Edit::Object>& target, const EffectPointer& insertionPoint)
{
    if (!target || clipboard.empty() || target->effects.empty())
        return;
    // Held here: the caller may pass an element of the object's own effect list, which the
    // additions below reallocate. Each added filter becomes the next insertion point, so the
    // filters (added from the last to the first) keep the clipboard's order.
    EffectPointer insertion = insertionPoint;
    System::Log::info("Component::EffectSetting::pasteEffect", "paste effect");
    const int kind = target->effects.front()->mediaType;
    std::vector<EffectPointer> fitting;
    for (auto entry = clipboard.rbegin(); entry != clipboard.rend(); ++entry) {
        const EffectBase& effect = **entry;
        // Kind 5 needs its own test, since fitsMedia(5, 3) is true.
        if (effect.type == EffectBase::typeFilter && effect.mediaType != 5 && fitsMedia(effect.mediaType, kind))
            fitting.push_back(*entry);
    }
    // Nothing fits: no section, so no empty undo step and the redo history stays.
    if (fitting.empty())
        return;
    Edit::UpdateSection section(host_);
    effectListFlags(section, target);
    section.beginUndoStep();
    section.undoService().addObjectUndoEffect(target);
    Edit::EffectManager manager(*target);
    // Middle points split the object into one more section than there are points: 2 points give 3
    // sections. Each added effect is resized to this count after taking the entry's data, which
    // may come from an object with another count.
    const int sectionCount = static_cast<int>(target->middlePoints.size()) + 1;
    for (const auto& entry : fitting) {
        const int position = manager.setEffectByDefine(Effect::EffectDefine::find(entry->name));
        const EffectPointer addedEffect = target->effects.at(size_t(position));
        EffectBase& added = *addedEffect;
        added.setItemData(*entry);
        Edit::EffectManager::resizeItemValues(added, sectionCount);
        // With clipboard A, B and insertion point P, B goes before P first and A then before B,
        // giving A, B, P. Without an insertion point no filter is moved from the position
        // setEffectByDefine returned.
        if (insertion) {
            manager.moveEffectUpTo(added, *insertion);
            insertion = addedEffect;
        }
    }
    manager.updateOutputEffect();
}

// Normally copies the prototype of the effect's own definition. For an output effect whose input
// is given, the output kept with the input's defaults wins, provided both have the same name, so
// that the items match.
void EffectEditing::resetToDefault(EffectBase& effect, const EffectBase* input, int sectionCount)
{
    Effect::EffectDefine& define = Effect::EffectDefine::find(effect.name);
    define.loadDefaultEffect();
    const EffectBase* source = define.prototype.get();
    if (effect.type == EffectBase::typeOutput && input) {
        Effect::EffectDefine& inputDefine = Effect::EffectDefine::find(input->name);
        inputDefine.loadDefaultEffect();
        if (inputDefine.defaultOutputEffect && inputDefine.defaultOutputEffect->name == effect.name)
            source = inputDefine.defaultOutputEffect.get();
    }
    effect.setItemData(*source);
    Edit::EffectManager::resizeItemValues(effect, sectionCount);
}

// Resets the effect first, then the output shown with it. When that output is not the one the
// effect's definition calls for, the object is given the wanted one, so the caller must go on with
// the returned pointer, not the one it passed. With no target or effect nothing changes and output
// comes back as it was.
EffectEditing::EffectPointer EffectEditing::setDefaultSetting(
    const std::shared_ptr<Edit::Object>& target, const EffectPointer& effect, const EffectPointer& output)
{
    if (!target || !effect)
        return output;
    System::Log::info("Component::EffectSetting::setDefaultSetting", L"initialize effect [%ls]", effect->name);
    const int sectionCount = static_cast<int>(target->middlePoints.size()) + 1;
    Edit::UpdateSection section(host_);
    effectListFlags(section, target);
    section.beginUndoStep();
    auto& undo = section.undoService();
    undo.addEffectUndoUpdate(effect);
    resetToDefault(*effect, nullptr, sectionCount);
    EffectPointer shown = output;
    if (shown) {
        Effect::EffectDefine& wanted = Effect::EffectDefine::find(effect->name).getOutputEffect();
        if (!wanted.isDefineOf(*shown)) {
            // Setting another output alters the effect list, so the object's effects are recorded
            // as well; the update record below covers only the reset of shown.
            undo.addObjectUndoEffect(target);
            const int position = Edit::EffectManager(*target).setEffectByName(wanted.getName());
            shown = target->effects.at(size_t(position));
        }
        undo.addEffectUndoUpdate(shown);
        resetToDefault(*shown, effect.get(), sectionCount);
    }
    return shown;
}

void EffectEditing::saveDefaultSetting(EffectBase& effect, EffectBase* output)
{
    Effect::EffectDefine::find(effect.name).saveDefaultEffect(effect, output);
}

// The effect only lends its name to find the definition; its own values stay as they are.
void EffectEditing::restoreStandardDefault(const EffectBase& effect)
{
    Effect::EffectDefine::find(effect.name).resetDefaultSettings();
}

} // namespace Component
