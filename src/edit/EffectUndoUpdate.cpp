// Capturing, comparing and restoring the item values of an effect for undo.
#include "edit/EffectUndoUpdate.h"

#include "edit/UpdateSection.h"
#include "effect/core/EffectBase.h"
#include "effect/item/EffectItemText.h"
#include "foundation/Exception.h"

namespace Effect {

namespace {
[[noreturn]] void throwItemCount(const char* place) { throw System::Exception(place, "different number of items."); }
} // namespace

void EffectUndoUpdate::capture(const EffectBase& effect)
{
    // Dropping earlier clones lets the same snapshot be captured again.
    clones.clear();
    clones.reserve(effect.items.size());
    for (const auto* item : effect.items)
        clones.push_back(item->clone());
    disable = effect.disable;
    lock = effect.displayLock;
}

bool EffectUndoUpdate::changed(EffectUndoUpdate& before, EffectUndoUpdate& after)
{
    // Clones are paired by index, so differing counts would compare unrelated items.
    if (before.clones.size() != after.clones.size())
        throwItemCount("Effect::EffectUndoUpdate::commit");
    bool any = false;
    for (size_t i = 0; i < before.clones.size(); ++i) {
        auto& a = before.clones[i];
        auto& b = after.clones[i];
        if (!a || !b)
            continue;
        // Equal clones are freed on both sides but their places stay, so index i still means item
        // i of the effect.
        if (a->equals(*b)) {
            a.reset();
            b.reset();
            continue;
        }
        // This must follow the equality test, because afterwards the two clones no longer hold the
        // whole texts.
        if (a->type == EffectItem::typeText)
            EffectItemText::makeDiff(a->to<EffectItemText>(), b->to<EffectItemText>());
        any = true;
    }
    // A flag change alone counts, even when every clone was dropped.
    return any || before.disable != after.disable || before.lock != after.lock;
}

void EffectUndoUpdate::restore(Edit::UpdateSection& section, const std::shared_ptr<EffectBase>& target) const
{
    EffectBase& effect = *target;
    // Checked before anything is written, so a mismatch leaves the effect untouched.
    if (clones.size() != effect.items.size())
        throwItemCount("Effect::EffectUndoUpdate::restore");
    section.resetSettingPanes();
    // An empty place means the item did not change, so its current value stays.
    for (size_t i = 0; i < clones.size(); ++i)
        if (clones[i])
            effect.items[i]->copyValue(*clones[i]);
    effect.disable = disable;
    effect.displayLock = lock;
}

bool EffectUndoUpdate::hasOnlyEffectItem(const EffectBase& effect, const EffectItem& item) const
{
    if (clones.size() != effect.items.size())
        throwItemCount("Effect::EffectUndoUpdate::hasOnlyEffectItem");
    // Stays false when no clone is left, as when only the flags changed.
    bool found = false;
    for (size_t i = 0; i < clones.size(); ++i) {
        if (!clones[i])
            continue;
        // Items are matched by address, not by value.
        if (effect.items[i] != &item)
            return false;
        found = true;
    }
    return found;
}

} // namespace Effect
