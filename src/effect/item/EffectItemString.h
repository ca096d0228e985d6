// A single-line text, also the value of a script parameter (codes 100 and 101).
#pragma once

#include "effect/item/EffectItem.h"

namespace Effect {

class EffectItemString : public EffectItem {
public:
    // type: typeString, typeScriptValue or typeScriptTable.
    EffectItemString(EffectItemList& items, std::wstring name, std::wstring text, uint8_t type = typeString);

    void copyValue(const EffectItem& other) override;
    bool equals(const EffectItem& other) const override;
    std::unique_ptr<EffectItem> clone() const override;
    std::string toString() const override;
    void fromString(std::string_view text) override;

    std::wstring text;

protected:
    EffectItemString(const EffectItemString&) = default;
    std::optional<ItemControlKind> controlKind() const override;
};

} // namespace Effect
