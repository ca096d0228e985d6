// A font family chosen from the process-wide font list.
#pragma once

#include <optional>

#include "effect/item/EffectItemSelect.h"

namespace Effect {

class EffectItemFontSelect : public EffectItemSelect {
public:
    // Without a family the list's default; a family that is not installed throws
    // std::out_of_range (callers pass only installed names).
    EffectItemFontSelect(EffectItemList& items, std::wstring name, const std::optional<std::wstring>& family);
    std::unique_ptr<EffectItem> clone() const override;

protected:
    EffectItemFontSelect(const EffectItemFontSelect&) = default;
    ItemControlKind controlKind() const override;
};

} // namespace Effect
