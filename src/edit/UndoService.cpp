// Recording, committing, undoing and redoing steps.
#include "edit/UndoService.h"

#include "edit/ColorSettingUndoUpdate.h"
#include "edit/EffectUndoUpdate.h"
#include "edit/Layer.h"
#include "edit/LayerUndo.h"
#include "edit/Object.h"
#include "edit/ObjectUndo.h"
#include "edit/Scene.h"
#include "edit/UndoItemTemplate.h"
#include "edit/UpdateSection.h"
#include "effect/core/EffectBase.h"
#include "foundation/Log.h"
#include "foundation/SettingService.h"
#include "foundation/Singleton.h"

namespace Undo {

namespace {
// May return null; the constructor that receives it then makes no binding and the settings keep
// their defaults.
System::IniFile* mainStore() { return System::Singleton<Setting::SettingService::MainStore>::findInstance(); }

// Builds the item of (Target, Data), takes its before state and returns it.
template <class Data, class Target> std::unique_ptr<UndoItem> record(const std::shared_ptr<Target>& target)
{
    // The before state is captured right here, so a recorder built on this has to be called ahead
    // of the edit. Called after it, both snapshots would show the edited state and commit() would
    // drop the item as unchanged.
    auto item = std::make_unique<UndoItemTemplate<Target, Data>>(target);
    item->captureBefore();
    return item;
}
} // namespace

UndoService::UndoService()
    : UndoService(mainStore())
{
}

UndoService::UndoService(System::IniFile* store)
{
    // binding_ is declared last in the class, so it is destroyed first, while group_ and undoMax
    // still exist to be written back to the store.
    if (store)
        binding_ = std::make_unique<System::Config::Binding>(group_, *store);
}

UndoService::~UndoService() = default;

// Held weakly: the service does not keep a closed scene alive, and history() answers null once it
// is gone.
void UndoService::setScene(const std::shared_ptr<Edit::Scene>& scene) { scene_ = scene; }

UndoHistory* UndoService::history() const
{
    // The returned pointer leads into the scene, but this shared reference ends with the call. The
    // pointer stays good just as long as someone else owns the scene.
    const auto scene = scene_.lock();
    return scene ? &scene->undoHistory : nullptr;
}

void UndoService::beginStep()
{
    recording = 1;
    // A commit() that threw leaves items here; without the clear they would become part of the new
    // step.
    pending.clear();
}

// The order of adding matters: redo runs through a step in this order, undo in the reverse.
void UndoService::add(std::unique_ptr<UndoItem> item) { pending.push_back(std::move(item)); }

void UndoService::commit()
{
    // Cleared before any item is asked for its after state, so recording is off even when one of
    // them throws.
    recording = 0;
    UndoStep step;
    // A commit that throws abandons the step: what was moved into it goes with it, and the
    // items not reached stay pending until the next step begins.
    for (auto& item : pending)
        if (item && item->commit())
            step.push_back(std::move(item));
    // What is left here are the emptied pointers of the items moved into step and the items that
    // changed nothing.
    pending.clear();
    auto* steps = history();
    // An edit that changed nothing ends here, before the redo branch is cut, so what was undone
    // can still be redone and modified keeps its value.
    if (step.empty() || !steps)
        return;
    // The new step replaces the redo branch. With steps C, B, A (newest first) and undone = 2, C
    // and B go and the new step D gives D, A.
    while (steps->undone > 0 && !steps->steps.empty()) {
        steps->steps.pop_front();
        --steps->undone;
    }
    steps->undone = 0;
    steps->steps.push_front(std::move(step));
    // A limit of zero or less keeps no steps: the one just pushed is removed again by the loop
    // below, yet modified is still set because the project did change.
    const size_t keep = undoMax > 0 ? static_cast<size_t>(undoMax) : 0;
    while (steps->steps.size() > keep)
        steps->steps.pop_back();
    modified = 1;
}

bool UndoService::canUndo() const
{
    const auto* steps = history();
    return steps && steps->undone < steps->steps.size();
}

bool UndoService::canRedo() const
{
    const auto* steps = history();
    return steps && steps->undone > 0;
}

void UndoService::undo(Edit::SectionHost& host)
{
    auto* steps = history();
    if (!steps || steps->undone >= steps->steps.size())
        return;
    // undone is also the position of the newest step still applied. With three steps and undone =
    // 1, position 1 is undone now and undone becomes 2.
    auto& step = steps->steps[steps->undone];
    ++steps->undone;
    // The project now differs from what was last saved, so closing must ask again.
    modified = 1;
    System::Log::info("Undo::UndoService::undo", "Undo: %d", static_cast<int>(step.size()));
    Edit::UpdateSection section(host);
    // The panes and listeners hear of this when section goes out of scope, after the items have
    // run and the edit lock is released.
    section.notifyObject = true;
    section.updateTimeSetting = true;
    // Backwards, so that each item is restored on top of the state that the items recorded after
    // it started from.
    for (auto it = step.rbegin(); it != step.rend(); ++it)
        (*it)->undo(section);
}

void UndoService::redo(Edit::SectionHost& host)
{
    auto* steps = history();
    if (!steps || steps->undone == 0)
        return;
    // Counted down first, so the position is that of the step undone last: undone = 2 becomes 1
    // and position 1 is redone, the same step that undo() took when undone was 1.
    --steps->undone;
    auto& step = steps->steps[steps->undone];
    modified = 1;
    System::Log::info("Undo::UndoService::redo", "Redo: %d", static_cast<int>(step.size()));
    Edit::UpdateSection section(host);
    section.notifyObject = true;
    section.updateTimeSetting = true;
    for (auto& item : step)
        item->redo(section);
}

bool UndoService::undoText(Edit::SectionHost& host, const Effect::EffectItem& item)
{
    auto* steps = history();
    if (!steps || steps->undone >= steps->steps.size())
        return false;
    auto& step = steps->steps[steps->undone];
    // Tested before undone or modified is touched, so a refusal leaves the history as it was and
    // the caller can tell from the false result.
    if (!isOnlyEffectItemUpdate(step, item))
        return false;
    ++steps->undone;
    modified = 1;
    System::Log::info("Undo::UndoService::undoText", "UndoText: %d", static_cast<int>(step.size()));
    Edit::UpdateSection section(host);
    section.notifyObject = true;
    for (auto it = step.rbegin(); it != step.rend(); ++it)
        (*it)->undo(section);
    // The text pane shows the text again; the other panes keep their controls, and the
    // setting pane's text row takes the text as well (its next edit would write the old
    // one back otherwise).
    section.resetSetting = false;
    // Works together with resetSetting being off: refreshPanes() looks at updateSetting just when
    // no reset is asked for. These flags are set after the loop because restoring an item may
    // raise flags itself.
    section.updateSetting = true;
    section.updateTimeSetting = false;
    section.updateTextSetting = true;
    return true;
}

bool UndoService::redoText(Edit::SectionHost& host, const Effect::EffectItem& item)
{
    auto* steps = history();
    if (!steps || steps->undone == 0)
        return false;
    // Looks at the step without moving undone yet; undone - 1 is the position redo() reaches after
    // its decrement.
    auto& step = steps->steps[steps->undone - 1];
    if (!isOnlyEffectItemUpdate(step, item))
        return false;
    --steps->undone;
    modified = 1;
    System::Log::info("Undo::UndoService::redoText", "Redo: %d", static_cast<int>(step.size()));
    Edit::UpdateSection section(host);
    section.notifyObject = true;
    for (auto& entry : step)
        entry->redo(section);
    // Set after the items have run, since their redo may raise section flags that have to be
    // overruled here.
    section.resetSetting = false;
    section.updateSetting = true;
    section.updateTimeSetting = false;
    section.updateTextSetting = true;
    return true;
}

void UndoService::addObjectUndoUpdate(const std::shared_ptr<Edit::Object>& object)
{
    add(record<Edit::ObjectUndoUpdate>(object));
}

void UndoService::addObjectUndoCreate(const std::shared_ptr<Edit::Object>& object)
{
    // No capture here: the object already exists, so a snapshot would record it as present. Layer
    // -1 marks the before state as not placed, the same value UpdateSection::close() looks for on
    // the focus object.
    auto item = std::make_unique<UndoItemTemplate<Edit::Object, Edit::ObjectUndoCreateDelete>>(object);
    item->before.layer = -1;
    add(std::move(item));
}

void UndoService::addObjectUndoDelete(const std::shared_ptr<Edit::Object>& object)
{
    add(record<Edit::ObjectUndoCreateDelete>(object));
}

void UndoService::addObjectUndoSection(const std::shared_ptr<Edit::Object>& object)
{
    add(record<Edit::ObjectUndoSection>(object));
    // The effects come after the sections in the step, so undo restores the effects first and the
    // sections last, while redo starts with the sections.
    for (const auto& effect : object->effects)
        addEffectUndoUpdate(effect);
}

void UndoService::addObjectUndoGroup(const std::shared_ptr<Edit::Object>& object)
{
    add(record<Edit::ObjectUndoGroup>(object));
}

void UndoService::addObjectUndoEffect(const std::shared_ptr<Edit::Object>& object)
{
    add(record<Edit::ObjectUndoEffect>(object));
}

void UndoService::addObjectUndoFlag(const std::shared_ptr<Edit::Object>& object)
{
    add(record<Edit::ObjectUndoFlag>(object));
}

void UndoService::addObjectUndoLayerRange(const std::shared_ptr<Edit::Object>& object)
{
    add(record<Edit::ObjectUndoLayerRange>(object));
}

void UndoService::addEffectUndoUpdate(const std::shared_ptr<Effect::EffectBase>& effect)
{
    add(record<Effect::EffectUndoUpdate>(effect));
}

void UndoService::addLayerUndoUpdate(const std::shared_ptr<Edit::Layer>& layer)
{
    add(record<Edit::LayerUndoUpdate>(layer));
}

void UndoService::addLayerUndoMove(const std::shared_ptr<Edit::Layer>& layer)
{
    add(record<Edit::LayerUndoMove>(layer));
}

void UndoService::addLayerUndoCreate(const std::shared_ptr<Edit::Layer>& layer)
{
    auto item = std::make_unique<UndoItemTemplate<Edit::Layer, Edit::LayerUndoCreateDelete>>(layer);
    // As for a created object, the before state is written by hand: index -1 stands for a layer
    // that is not there yet.
    item->before.index = -1;
    add(std::move(item));
}

void UndoService::addLayerUndoDelete(const std::shared_ptr<Edit::Layer>& layer)
{
    add(record<Edit::LayerUndoCreateDelete>(layer));
}

void UndoService::addColorSettingUndoUpdate(const std::shared_ptr<Component::ColorSetting>& setting)
{
    add(record<Component::ColorSettingUndoUpdate>(setting));
}

bool UndoService::isOnlyEffectItemUpdate(const UndoStep& step, const Effect::EffectItem& item)
{
    // commit() has already dropped the unchanged items, so a step recorded with several items
    // still qualifies when one of them remains.
    if (step.size() != 1)
        return false;
    const auto* effectItem
        = dynamic_cast<const UndoItemTemplate<Effect::EffectBase, Effect::EffectUndoUpdate>*>(step.front().get());
    if (!effectItem)
        return false;
    // Both snapshots have to pass, because undo restores the before side and redo the after side.
    return effectItem->before.hasOnlyEffectItem(*effectItem->target, item)
        && effectItem->after.hasOnlyEffectItem(*effectItem->target, item);
}

} // namespace Undo
