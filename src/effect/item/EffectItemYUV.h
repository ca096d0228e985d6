// The YUV colour space and range of a video file; the space is an entry of the YUV-to-RGB list.
#pragma once

#include "effect/item/EffectItem.h"

namespace Effect {

class EffectItemYUV : public EffectItem {
public:
    EffectItemYUV(EffectItemList& items, std::wstring name);

    void copyValue(const EffectItem& other) override;
    bool equals(const EffectItem& other) const override;
    std::unique_ptr<EffectItem> clone() const override;
    // Empty for (0, 0); else the space's name (or "自動"), then "," and the range when not 0.
    std::string toString() const override;
    void fromString(std::string_view text) override;

    int32_t colorSpace = 0; // 0 automatic, k >= 1 the k-th entry of the list
    int32_t range = 0; // 0 limited, 1 full

protected:
    EffectItemYUV(const EffectItemYUV&) = default;
};

} // namespace Effect
