// A push button that runs a callback; it holds no value.
#pragma once

#include <functional>

#include "effect/item/EffectItem.h"

namespace Effect {

// Gives an effect a push button in the setting pane, next to its real parameters. It must override
// the value operations because the base leaves them pure, but only its control kind and callback
// matter.
class EffectItemButton : public EffectItem {
public:
    EffectItemButton(
        EffectItemList& items, std::wstring name, std::function<void()> callback, float rowLeft, float rowRight);

    void copyValue(const EffectItem& other) override;
    bool equals(const EffectItem& other) const override;
    std::unique_ptr<EffectItem> clone() const override;
    std::string toString() const override;
    void fromString(std::string_view text) override;

    std::function<void()> callback;
    float rowLeft;
    float rowRight;

protected:
    // Protected, so copies are made through clone, which returns an item that is in no list.
    EffectItemButton(const EffectItemButton&) = default;
    std::optional<ItemControlKind> controlKind() const override;
};

} // namespace Effect
