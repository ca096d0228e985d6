// A row bound to one item class: the typed item and the value commit for it.
#pragma once

#include <memory>

#include "edit/UpdateSection.h"
#include "effect/item/EffectItem.h"
#include "ui/settings/EffectItemBaseControl.h"
#include "ui/settings/ItemValueCommit.h"
#include "ui/settings/SettingComponent.h"

namespace Component {

template <class T> class EffectItemControl : public EffectItemBaseControl {
public:
    EffectItemControl(EffectSetting& block_, const std::shared_ptr<Effect::EffectBase>& effect_,
        Effect::EffectItem& item_, int height)
        : EffectItemBaseControl(block_, effect_, height)
        , item(&item_.to<T>())
    {
        // A disabled item's row is greyed and refuses input, its parts' included.
        enabled = item_.enabled != 0;
    }

    Effect::EffectItem* getEffectItem() override { return item; }

    // Records undo, stores value with store(T&, value), tells the effect and copies the
    // value to the same item of the other selected objects. The caller owns the section.
    template <class V, class Store> void setItemValue(const V& value, Edit::UpdateSection& section, Store store)
    {
        ItemValueCommit::setItemValue(
            section, settingComponent.target, effect, *item,
            [](const Effect::EffectItem& other) { return dynamic_cast<const T*>(&other) != nullptr; },
            [&value, &store](Effect::EffectItem& target) { store(dynamic_cast<T&>(target), value); });
    }

    T* item;
};

} // namespace Component
