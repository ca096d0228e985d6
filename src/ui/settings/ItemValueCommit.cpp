// Value commit of the setting pane's rows.
#include "ui/settings/ItemValueCommit.h"

#include <algorithm>

#include "edit/EditEvent.h"
#include "edit/Object.h"
#include "edit/Scene.h"
#include "edit/UndoService.h"
#include "edit/UpdateSection.h"
#include "effect/core/EffectBase.h"
#include "effect/item/EffectItemNumber.h"

namespace Component {

// Finds the item by its address in effect's list and uses that index for other. A missing item, a
// shorter list or a different type or name gives null: an item third in its list has index 2, so a
// list of two items yields no match.
Effect::EffectItem* ItemValueCommit::sameItem(
    const Effect::EffectBase& effect, const Effect::EffectItem& item, const Effect::EffectBase& other)
{
    const auto& items = effect.items;
    const auto found = std::find(items.begin(), items.end(), &item);
    if (found == items.end())
        return nullptr;
    const size_t index = size_t(found - items.begin());
    if (index >= other.items.size())
        return nullptr;
    Effect::EffectItem* candidate = other.items[index];
    if (candidate->type != item.type || candidate->name != item.name)
        return nullptr;
    return candidate;
}

void ItemValueCommit::notifyItemChange(Edit::UpdateSection& section, const std::shared_ptr<Edit::Object>& target,
    const std::shared_ptr<Effect::EffectBase>& effect, Effect::EffectItem& item)
{
    if (!item.notifyChange)
        return;
    Edit::EditEvent event;
    event.code = Effect::EffectEvent::itemChanged;
    event.item = &item;
    event.section = &section;
    event.object = target.get();
    event.effect = effect;
    effect->onEvent(event);
}

// Each effect goes to the undo service before store changes it, so keep that order for the row's
// own effect and for every copy. The item-changed event is sent for the row's own effect only.
void ItemValueCommit::setItemValue(Edit::UpdateSection& section, const std::shared_ptr<Edit::Object>& target,
    const std::shared_ptr<Effect::EffectBase>& effect, Effect::EffectItem& item, const SameClass& sameClass,
    const Store& store)
{
    // A row greyed for the effect's current choices takes no value, however it is reached.
    if (!item.enabled)
        return;
    section.updateTimeSetting = true;
    section.notifyObject = true;
    section.object = target;
    section.beginUndoStep();
    auto& undo = section.undoService();
    undo.addEffectUndoUpdate(effect);
    store(item);
    notifyItemChange(section, target, effect, item);
    // Without a target, a scene or a selection, the row's own item has already been stored and
    // told; just the copies are left out.
    if (!target || !section.scene || section.scene->selection.objects.empty())
        return;
    for (const auto& other : section.scene->getSelectedSameEffects(*target, effect)) {
        Effect::EffectItem* copy = sameItem(*effect, item, *other);
        if (!copy || !sameClass(*copy))
            continue;
        undo.addEffectUndoUpdate(other);
        store(*copy);
    }
}

// Leaves the undo step and the event to the caller or to function; here the matching items are
// only found and passed on.
void ItemValueCommit::forEachSameItem(Edit::UpdateSection& section, const std::shared_ptr<Edit::Object>& target,
    const std::shared_ptr<Effect::EffectBase>& effect, Effect::EffectItemNumber& item, const NumberFunction& function)
{
    if (!item.enabled)
        return;
    function(target, item);
    if (!target || !section.scene || section.scene->selection.objects.empty())
        return;
    for (const auto& [object, other] : section.scene->getSelectedSameEffectPairs(*target, effect)) {
        Effect::EffectItem* copy = sameItem(*effect, item, *other);
        // An equal type code does not prove the C++ class, so the cast decides and a null result
        // is skipped.
        if (auto* number = copy ? dynamic_cast<Effect::EffectItemNumber*>(copy) : nullptr)
            function(object, *number);
    }
}

} // namespace Component
