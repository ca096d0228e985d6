// A check box item: 0 or 1.
#pragma once

#include "effect/item/EffectItem.h"

namespace Effect {

class EffectItemCheck : public EffectItem {
public:
    EffectItemCheck(EffectItemList& items, std::wstring name, bool value, bool visible = true);

    void copyValue(const EffectItem& other) override;
    bool equals(const EffectItem& other) const override;
    std::unique_ptr<EffectItem> clone() const override;
    std::string toString() const override;
    // Any non-zero number sets it; text that is not a number throws and changes nothing.
    void fromString(std::string_view text) override;

    uint8_t value;
    uint8_t visible;

protected:
    EffectItemCheck(EffectItemList& items, uint8_t type, std::wstring name, bool value, bool visible);
    EffectItemCheck(const EffectItemCheck&) = default;
    // None while not visible.
    std::optional<ItemControlKind> controlKind() const override;
};

} // namespace Effect
