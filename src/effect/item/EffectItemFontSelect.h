// A font family chosen from the process-wide font list.
#pragma once

#include <optional>

#include "effect/item/EffectItemSelect.h"

namespace Effect {

class EffectItemFontSelect : public EffectItemSelect {
public:
    // The value of a family that is not installed: never a key of the font list.
    static constexpr int32_t notInstalled = -1;

    // Without a family the list's default; a family that is not installed is kept by
    // name with the value notInstalled.
    EffectItemFontSelect(EffectItemList& items, std::wstring name, const std::optional<std::wstring>& family);
    std::unique_ptr<EffectItem> clone() const override;
    // A family this machine lacks is kept by name (drawing it fails with a clear error);
    // saving writes the name back, so the project keeps its font for a machine that has it.
    void fromString(std::string_view text) override;
    // The chosen family's name, listed or kept; empty when there is none.
    std::wstring familyName() const;

protected:
    EffectItemFontSelect(const EffectItemFontSelect&) = default;
    std::optional<ItemControlKind> controlKind() const override;

private:
    void selectFamily(const std::wstring& family);
};

} // namespace Effect
