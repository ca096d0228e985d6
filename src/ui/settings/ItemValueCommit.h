// The one way a row of the object setting pane writes a value into the project: undo
// record, the value, the effect told, and the same value copied into the matching item
// of every other selected object. The caller owns the update section around it.
#pragma once

#include <functional>
#include <memory>

namespace Edit {
class Object;
class UpdateSection;
}

namespace Effect {
class EffectBase;
class EffectItem;
class EffectItemNumber;
}

namespace Component {

class ItemValueCommit {
public:
    // setItemValue and forEachSameItem change nothing, copies included, while the row's
    // own item is disabled (Effect::EffectItem::enabled): the last guard of a greyed row.

    // Stores the new value into one item of the row's class.
    using Store = std::function<void(Effect::EffectItem& item)>;
    // Whether another object's item (same index, type code and name) is of the row's class.
    using SameClass = std::function<bool(const Effect::EffectItem& item)>;

    static void setItemValue(Edit::UpdateSection& section, const std::shared_ptr<Edit::Object>& target,
        const std::shared_ptr<Effect::EffectBase>& effect, Effect::EffectItem& item, const SameClass& sameClass,
        const Store& store);

    // Sends the item-changed event to the effect when the item asks for it.
    static void notifyItemChange(Edit::UpdateSection& section, const std::shared_ptr<Edit::Object>& target,
        const std::shared_ptr<Effect::EffectBase>& effect, Effect::EffectItem& item);

    // Calls function with the target and its item, then with every other selected object
    // whose effect at the same index comes from the same definition and holds, at the same
    // index, a number item of the same type code and name.
    using NumberFunction
        = std::function<void(const std::shared_ptr<Edit::Object>& object, Effect::EffectItemNumber& item)>;
    static void forEachSameItem(Edit::UpdateSection& section, const std::shared_ptr<Edit::Object>& target,
        const std::shared_ptr<Effect::EffectBase>& effect, Effect::EffectItemNumber& item,
        const NumberFunction& function);

    // The item at item's index in other's list when its type code and name match; else null.
    static Effect::EffectItem* sameItem(
        const Effect::EffectBase& effect, const Effect::EffectItem& item, const Effect::EffectBase& other);
};

} // namespace Component
