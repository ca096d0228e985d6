// Effect lists, enable and lock switches, movements and movement groups, the cache
// clearing and the preview's display switches.
#include <algorithm>

#include "edit/CommandDialogs.h"
#include "edit/EditCommand.h"
#include "edit/EditService.h"
#include "edit/EffectManager.h"
#include "edit/EffectTargets.h"
#include "edit/Object.h"
#include "edit/Scene.h"
#include "edit/UndoService.h"
#include "edit/UpdateSection.h"
#include "effect/core/EffectBase.h"
#include "effect/item/EffectItemNumber.h"
#include "effect/item/EffectItemNumberGroup.h"
#include "effect/item/EffectItemRef.h"
#include "effect/movement/MovementBase.h"
#include "foundation/Log.h"

namespace Edit {

namespace {

// One counter for all EditCommand instances, which keep no state themselves. It is atomic because
// cacheGeneration() reads it without opening a section.
std::atomic<uint32_t> generation { 0 };

// For edits that change which effects or items an object shows: the setting panes have to be
// rebuilt, not just refreshed.
void effectListFlags(UpdateSection& section)
{
    section.resetSettingPanes();
    section.notifyObject = true;
}

// For edits that only flip a switch on existing effects, where refreshing the panes as they stand
// is enough.
void switchFlags(UpdateSection& section)
{
    section.updateSetting = section.updateTimeSetting = section.updateColorSetting = section.notifyObject = true;
}

} // namespace

uint32_t EditCommand::cacheGeneration() { return generation.load(); }

void EditCommand::setEffect(const std::shared_ptr<Object>& object, const std::wstring& name,
    const std::shared_ptr<Effect::EffectBase>& target, bool replace)
{
    System::Log::info("Edit::EditCommand::setEffect", L"set effect [%ls] layer=%d frame=%d", name.c_str(),
        static_cast<int>(object->layer), static_cast<int>(object->start));
    UpdateSection section(service_);
    effectListFlags(section);
    section.object = object;
    section.beginUndoStep();
    // The pairs cover the object and whatever others effectTargets picks for the same target; each
    // object's effect list is recorded before it is changed.
    for (const auto& [each, effect] : effectTargets(*section.scene, object, target)) {
        section.undoService().addObjectUndoEffect(each);
        EffectManager manager(*each);
        manager.setEffectByName(name, effect.get());
        // The old effect has to stay until the new one is set, since setEffectByName is given a
        // pointer to it. A pair without an effect only gains the new one.
        if (replace && effect)
            manager.removeEffect(*effect);
        manager.updateOutputEffect();
    }
}

// Works on the given object alone. Unlike setEffect, it does not go through effectTargets, so
// other selected objects keep their effects.
void EditCommand::removeEffect(const std::shared_ptr<Object>& object, const std::shared_ptr<Effect::EffectBase>& effect)
{
    System::Log::info("Edit::EditCommand::removeEffect", L"remove effect [%ls] layer=%d frame=%d",
        effect->getDisplayName(), static_cast<int>(object->layer), static_cast<int>(object->start));
    UpdateSection section(service_);
    effectListFlags(section);
    section.object = object;
    section.beginUndoStep();
    section.undoService().addObjectUndoEffect(object);
    EffectManager(*object).removeEffect(*effect);
}

void EditCommand::setEnableSelectedObject(const std::shared_ptr<Object>& object, bool enable)
{
    const auto list = targets();
    // Ctrl widens the switch to all targets, but only when the object is one of them. With A, B
    // and C selected, Ctrl on B switches all three, while Ctrl on D switches D alone. Without
    // dialogs the key cannot be read, and one object is switched.
    const bool all = dialogs_ && dialogs_->isCtrlKeyDown() && std::find(list.begin(), list.end(), object) != list.end();
    setEnableObject(all ? list : std::vector<std::shared_ptr<Object>> { object }, enable);
}

void EditCommand::setEnableObject(const std::vector<std::shared_ptr<Object>>& objects, bool enable)
{
    if (objects.empty())
        return;
    System::Log::info("Edit::EditCommand::setEnableObject", "set enable effect num=%d enable=%d",
        static_cast<int>(objects.size()), enable ? 1 : 0);
    UpdateSection section(service_);
    switchFlags(section);
    section.beginUndoStep();
    // An object without effects is passed over, though the logged count includes it.
    for (const auto& object : objects) {
        if (object->effects.empty())
            continue;
        // A filter object is switched as a whole; any other object by its first effect.
        const bool filterObject = object->effects.front()->type == Effect::EffectBase::typeFilter;
        for (const auto& effect : object->effects) {
            section.undoService().addEffectUndoUpdate(effect);
            // The stored field has the opposite sense: enabling writes 0, disabling writes 1.
            effect->disable = enable ? 0 : 1;
            if (!filterObject)
                break;
        }
    }
}

void EditCommand::setLockSelectedObject(const std::shared_ptr<Object>& object, bool lock)
{
    const auto list = targets();
    // The same rule as in setEnableSelectedObject: the object must itself be a target for Ctrl to
    // reach the others.
    const bool all = dialogs_ && dialogs_->isCtrlKeyDown() && std::find(list.begin(), list.end(), object) != list.end();
    setLockObject(all ? list : std::vector<std::shared_ptr<Object>> { object }, lock);
}

void EditCommand::setLockObject(const std::vector<std::shared_ptr<Object>>& objects, bool lock)
{
    if (objects.empty())
        return;
    System::Log::info("Edit::EditCommand::setLockObject", "set lock effect num=%d lock=%d",
        static_cast<int>(objects.size()), lock ? 1 : 0);
    UpdateSection section(service_);
    switchFlags(section);
    section.beginUndoStep();
    // The lock goes to every effect of each object, whereas setEnableObject stops at the first one
    // unless the object is a filter.
    for (const auto& object : objects)
        for (const auto& effect : object->effects) {
            section.undoService().addEffectUndoUpdate(effect);
            effect->displayLock = lock ? 1 : 0;
        }
}

// Only collects the values; setMovementSettings makes the change. Cancelling therefore leaves
// neither a change nor an undo step.
void EditCommand::showMovementSettingDialog(const std::shared_ptr<Object>& object, Effect::EffectItemNumber& item)
{
    if (!dialogs_ || !item.movement)
        return;
    // Read without bringing the item in line: the item changes only inside the undo step.
    const std::vector<double> parameters = item.currentMovementParams();
    const auto& names = item.movement->paramNames;
    std::vector<std::wstring> labels;
    // The movement's names are used only when there is one for each value. With two names and
    // three values, all three get the general label, so no name can end up beside the wrong value.
    for (size_t i = 0; i < parameters.size(); ++i)
        labels.push_back(names.size() == parameters.size() ? names[i] : L"設定値");
    auto entered = dialogs_->askMovementSettings(item.movement->name, labels, parameters);
    if (!entered)
        return;
    // The answer is brought to the length of the question: missing values become 0 and surplus
    // ones are dropped.
    entered->resize(parameters.size());
    setMovementSettings(object, item, *entered);
}

void EditCommand::setMovementSettings(
    const std::shared_ptr<Object>& object, Effect::EffectItemNumber& item, const std::vector<double>& parameters)
{
    System::Log::info("Edit::EditCommand::setMovementSettings", "set movement settings layer=%d frame=%d",
        static_cast<int>(object->layer), static_cast<int>(object->start));
    UpdateSection section(service_);
    section.updateTimeSetting = section.notifyObject = true;
    section.object = object;
    section.beginUndoStep();
    // Recorded on the object before the first item changes, so it comes ahead of all the writes to
    // the group's members.
    section.undoService().addObjectUndoSection(object);
    if (item.group && item.group->active) {
        // Members of an active group share their parameters, so all of them are written. The
        // caller may pass a reference to one member's own list; the address test leaves that
        // member alone and the source stays intact for the rest.
        for (auto* member : item.group->members)
            if (&member->movementParams != &parameters)
                member->movementParams = parameters;
    } else if (&item.movementParams != &parameters)
        item.movementParams = parameters;
}

// Switching a group off only clears its flag, and the members keep their values. Switching it on
// makes the members follow the given item, whose movement settings are copied to the others.
void EditCommand::toggleMovementGroup(
    const std::shared_ptr<Object>& object, Effect::EffectItemNumberGroup& group, Effect::EffectItemNumber& item)
{
    System::Log::info("Edit::EditCommand::toggleMovementGroup", "toggle move group layer=%d frame=%d",
        static_cast<int>(object->layer), static_cast<int>(object->start));
    UpdateSection section(service_);
    effectListFlags(section);
    section.object = object;
    section.beginUndoStep();
    section.undoService().addObjectUndoSection(object);
    group.active = group.active ? 0 : 1;
    // The item is checked separately from the group, because copying goes through the item's own
    // group, which may be absent or inactive.
    if (!group.active || !item.group || !item.group->active)
        return;
    // Start and end count as points besides the middle ones: three middle points make five values.
    const int points = static_cast<int>(object->middlePoints.size()) + 2;
    for (auto* member : item.group->members) {
        // The item is the source of the copy and already has the settings.
        if (member == &item)
            continue;
        member->movement = item.movement;
        member->flags = item.flags;
        member->timeCurve = item.timeCurve;
        member->movementParams = item.movementParams;
        member->resizeValues(points);
    }
}

void EditCommand::clearMediaCaches(const std::function<void()>& empty)
{
    UpdateSection section(service_);
    effectListFlags(section);
    if (empty)
        empty();
    // The generation moves on after the caches are emptied and while the section is still open. An
    // input that noted 4 at its load then reads 5 and can tell that its data is from before the
    // clearing.
    generation.fetch_add(1);
}

void EditCommand::clearCache()
{
    // The section lives inside this call and has closed when it returns, so the callback below
    // must stay after it.
    clearMediaCaches(service_.commandHooks.emptyMediaCaches);
    // Scripts and plug-ins run their own code here, which may read the project or ask the
    // user: the exclusive lock is released first.
    if (service_.commandHooks.afterCacheCleared)
        service_.commandHooks.afterCacheCleared();
}

// Acts only on exactly one target. The selection is cleared even if that object turns out to have
// no text item; only the focus change and the callback depend on the text.
void EditCommand::editObjectText()
{
    const auto list = targets();
    if (list.size() != 1)
        return;
    // The target is taken before the selection is cleared, and the shared pointer keeps the object
    // alive from here on.
    const auto target = list.front();
    service_.clearSelection(true);
    if (!Effect::EffectItemRef::findTextItem(target).item)
        return;
    // The focus is set before the callback, so the text pane is asked to take the keyboard when
    // the target is already the focus object.
    service_.setFocusObject(target);
    if (service_.commandHooks.focusTextPane)
        service_.commandHooks.focusTextPane();
}

// The option is stored while the section is open, so the refresh requested by the flags finds the
// new value. No undo step is begun: the options belong to the preview, not to the edited objects.
void EditCommand::setDisplayOption(const char* function, const char* text, std::atomic<int32_t>& option, bool enable)
{
    System::Log::info(function, L"%s enable=%d", text, enable ? 1 : 0);
    UpdateSection section(service_);
    section.updateTimeSetting = section.notifyObject = true;
    option.store(enable ? 1 : 0);
}

// This switch and the three below differ only in the option they pass. The options live in the
// service's hooks, so all commands on one service share them.
void EditCommand::setGridXY(bool enable)
{
    setDisplayOption("Edit::EditCommand::setGridXY", "set xy grid", service_.commandHooks.gridXY, enable);
}

void EditCommand::setCameraGrid(bool enable)
{
    setDisplayOption("Edit::EditCommand::setCameraGrid", "set camera grid", service_.commandHooks.cameraGrid, enable);
}

void EditCommand::setCameraFreeView(bool enable)
{
    setDisplayOption(
        "Edit::EditCommand::setCameraFreeView", "set camera free view", service_.commandHooks.cameraFreeView, enable);
}

void EditCommand::setVisibleClippingObjectView(bool enable)
{
    setDisplayOption("Edit::EditCommand::setVisibleClippingObjectView", "set visible clipping object",
        service_.commandHooks.visibleClippingObject, enable);
}

} // namespace Edit
