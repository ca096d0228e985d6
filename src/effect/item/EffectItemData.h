// A fixed-size block of bytes for scripts and plug-ins, written as hexadecimal.
#pragma once

#include <vector>

#include "effect/item/EffectItem.h"

namespace Effect {

class EffectItemData : public EffectItem {
public:
    static constexpr size_t maxSize = 1024;

    // size above maxSize throws "invalid data size"; without initial bytes the block is zero.
    EffectItemData(EffectItemList& items, std::wstring name, size_t size, const uint8_t* initial = nullptr);

    void copyValue(const EffectItem& other) override;
    bool equals(const EffectItem& other) const override;
    std::unique_ptr<EffectItem> clone() const override;
    std::string toString() const override;
    // Only a text of exactly two digits per byte is taken.
    void fromString(std::string_view text) override;

    std::vector<uint8_t> bytes;

protected:
    EffectItemData(const EffectItemData&) = default;
};

} // namespace Effect
