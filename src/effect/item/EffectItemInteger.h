// A whole number with a range (the range guides the control; values read from text are not clamped).
#pragma once

#include "effect/item/EffectItem.h"

namespace Effect {

class EffectItemInteger : public EffectItem {
public:
    // type: typeInteger, or typeHiddenInteger for a value that is stored but never shown.
    EffectItemInteger(EffectItemList& items, std::wstring name, int32_t defaultValue, int32_t minValue,
        int32_t maxValue, bool visible = true, uint8_t type = typeInteger);

    void copyValue(const EffectItem& other) override;
    bool equals(const EffectItem& other) const override;
    std::unique_ptr<EffectItem> clone() const override;
    std::string toString() const override;
    void fromString(std::string_view text) override;

    int32_t value;
    int32_t defaultValue;
    int32_t minValue;
    int32_t maxValue;
    uint8_t visible;

protected:
    EffectItemInteger(const EffectItemInteger&) = default;
    // None while not visible, or for a value that is never shown.
    std::optional<ItemControlKind> controlKind() const override;
};

} // namespace Effect
