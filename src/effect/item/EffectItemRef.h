// A reference to one parameter item of one effect of one object, as the colour, text
// and time-control panes work on it: its display name, undo recording, and the
// collection of the items of an object that those panes edit.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace Edit {
class Object;
}

namespace Effect {

class EffectBase;
class EffectItem;

struct EffectItemRef {
    using EffectList = std::vector<std::shared_ptr<EffectBase>>;

    std::shared_ptr<Edit::Object> object;
    std::shared_ptr<EffectBase> effect;
    EffectItem* item = nullptr;
    EffectList others; // effects of other selected objects edited together with this one

    // The edit model gives the effect chain of an object, in chain order.
    using ChainAccess = std::function<EffectList(const Edit::Object& object)>;
    static void setChainAccess(ChainAccess access);
    // The undo service records the before-state of an edited effect.
    using UndoRecorder = std::function<void(const std::shared_ptr<EffectBase>& effect)>;
    static void setUndoRecorder(UndoRecorder recorder);
    // The catalogue's own name text of the text object, compared by address.
    static void setTextObjectName(const wchar_t* name);

    // "effect [item]", with " (複数)" when other effects are edited too.
    std::wstring getDisplayName() const;
    // "effect [item,partner,…]" for an item of an active group, starting with the item.
    std::wstring getGroupDisplayName() const;
    // An undo record for the effect and then for each of the others.
    void recordUndo() const;

    // The number items of the object whose movement uses the time-control curve; of an
    // active group only its first member.
    static std::vector<EffectItemRef> collect(const std::shared_ptr<Edit::Object>& object);
    // The text item of a text object, or an empty reference.
    static EffectItemRef findTextItem(const std::shared_ptr<Edit::Object>& object);
};

} // namespace Effect
