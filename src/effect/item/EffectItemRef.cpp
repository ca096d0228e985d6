// Item references of the setting panes.
#include "effect/item/EffectItemRef.h"

#include <algorithm>

#include "effect/core/EffectBase.h"
#include "effect/item/EffectItemNumber.h"
#include "effect/item/EffectItemNumberGroup.h"
#include "effect/movement/MovementBase.h"
#include "foundation/InstalledHook.h"
#include "foundation/Singleton.h"
#include "foundation/TranslateService.h"

namespace Effect {

namespace {

// Turns items of an object's effects into references for the panes, builds their labels and passes
// their effects on for undo recording. The effect chain, the undo recorder and the text object's
// name come from shared hooks filled by the static setters, so these must be installed first.
// Without them the searches return nothing, undo recording does nothing and an output effect is
// labelled with its own name.
struct Seams {
    System::InstalledHook<EffectItemRef::ChainAccess> chainAccess;
    System::InstalledHook<EffectItemRef::UndoRecorder> undoRecorder;
    System::InstalledHook<const wchar_t*> textObjectName;
};
Seams& seams()
{
    // Built on the first call, so a setter may run during the static initialisation of another
    // source file.
    static Seams instance;
    return instance;
}

EffectItemRef::EffectList chainOf(const std::shared_ptr<Edit::Object>& object)
{
    // A null object and a missing hook both give an empty chain, so callers need no separate check
    // for either.
    const EffectItemRef::ChainAccess access = seams().chainAccess.current();
    if (!object || !access)
        return {};
    return access(*object);
}

// A name of the Effect table, translated while a language file is active.
std::wstring translated(const std::wstring& text)
{
    auto* service = System::Singleton<Translate::TranslateService>::findInstance();
    if (!service || !Translate::TranslateService::isActive())
        return text;
    const wchar_t* found = service->find(Translate::TranslateService::Effect, text.c_str());
    return found ? found : text;
}

// Output effects show the name of their object's input.
std::wstring effectName(const EffectItemRef& ref)
{
    // The input is taken to be the first effect of the chain; with an empty chain or a null first
    // entry the output effect's own name is used below.
    if (ref.effect->type == EffectBase::typeOutput) {
        const EffectItemRef::EffectList chain = chainOf(ref.object);
        if (!chain.empty() && chain.front())
            return translated(chain.front()->name);
    }
    return translated(ref.effect->name);
}

// The item's active group, or null.
const EffectItemNumberGroup* activeGroup(const EffectItem& item)
{
    // The type is tested before the item is read as a number item, so callers can pass an item of
    // another type.
    if (item.type != EffectItem::typeNumber)
        return nullptr;
    const EffectItemNumberGroup* group = item.to<EffectItemNumber>().group;
    return group && group->active ? group : nullptr;
}

} // namespace

void EffectItemRef::setChainAccess(ChainAccess access) { seams().chainAccess.install(std::move(access)); }

void EffectItemRef::setUndoRecorder(UndoRecorder recorder) { seams().undoRecorder.install(std::move(recorder)); }

void EffectItemRef::setTextObjectName(const wchar_t* name) { seams().textObjectName.install(name); }

std::wstring EffectItemRef::getDisplayName() const
{
    std::wstring text = effectName(*this) + L" [" + translated(item->name) + L"]";
    if (!others.empty())
        text += L" (" + translated(L"複数") + L")";
    return text;
}

std::wstring EffectItemRef::getGroupDisplayName() const
{
    std::wstring text = effectName(*this) + L" [";
    const EffectItemNumberGroup* group = activeGroup(*item);
    // The conditional yields a temporary vector, a copy when there is a group, and the reference
    // keeps it alive to the end of the function, so the iterators stay valid. Without an active
    // group it is empty and the search falls through to the single name.
    const auto& members = group ? group->members : std::vector<EffectItemNumber*> {};
    const auto own = std::find(members.begin(), members.end(), item);
    if (own == members.end()) {
        text += translated(item->name);
    } else {
        const size_t n = members.size();
        const size_t p = static_cast<size_t>(own - members.begin());
        // Starts at the item's own place and wraps round: for members X, Y, Z and item Y, p is 1
        // and the indices run 1, 2, 0, giving "Y,Z,X".
        for (size_t k = 0; k < n; ++k) {
            if (k > 0)
                text += L",";
            text += translated(members[(p + k) % n]->name);
        }
    }
    return text + L"]";
}

void EffectItemRef::recordUndo() const
{
    const UndoRecorder recorder = seams().undoRecorder.current();
    if (!recorder)
        return;
    recorder(effect);
    for (const auto& other : others)
        recorder(other);
}

std::vector<EffectItemRef> EffectItemRef::collect(const std::shared_ptr<Edit::Object>& object)
{
    std::vector<EffectItemRef> refs;
    for (const auto& effect : chainOf(object)) {
        for (EffectItem* item : effect->items) {
            if (item->type != EffectItem::typeNumber)
                continue;
            const auto& number = item->to<EffectItemNumber>();
            if (!number.movement || !number.movement->timeControl)
                continue;
            if (const EffectItemNumberGroup* group = activeGroup(*item); group && group->members.size() >= 2) {
                const auto& members = group->members;
                const auto own = std::find(members.begin(), members.end(), &number);
                // The offset is always below the member count, so only the first member has
                // remainder 0 and is kept; in X, Y, Z, item Y gives 1 % 3 = 1 and is skipped. An
                // item absent from its group's list is kept too.
                if (own != members.end() && (own - members.begin()) % members.size() != 0)
                    continue;
            }
            refs.push_back({ object, effect, item, {} });
        }
    }
    return refs;
}

EffectItemRef EffectItemRef::findTextItem(const std::shared_ptr<Edit::Object>& object)
{
    const wchar_t* textName = seams().textObjectName.current();
    const EffectList chain = chainOf(object);
    // The name can be compared only once the chain is known to have a first effect and a name is
    // installed. The empty reference returned here has a null item.
    if (chain.empty() || !chain.front() || !textName || chain.front()->name != textName)
        return {};
    // The first text item in the effect's item order wins.
    for (EffectItem* item : chain.front()->items)
        if (item->type == EffectItem::typeText)
            return { object, chain.front(), item, {} };
    return {};
}

} // namespace Effect
