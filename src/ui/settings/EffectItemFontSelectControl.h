// The row of a font item: the name as a button that opens the font menu, and a list
// button with the installed families.
#pragma once

#include <memory>

#include "effect/item/EffectItemFontSelect.h"
#include "ui/settings/EffectItemListRowControl.h"

namespace Window {
class BaseMenu;
}

namespace Component {

class EffectItemFontSelectControl : public EffectItemListRowControl<Effect::EffectItemFontSelect> {
public:
    EffectItemFontSelectControl(
        EffectSetting& block, const std::shared_ptr<Effect::EffectBase>& effect, Effect::EffectItem& item);

    void select(int key) override;
    const std::map<int32_t, const wchar_t*>& choices() const override { return item->list->choices; }
    int currentKey() const override { return item->value; }
    void updateValue() override;
    // The font menu, the current family marked; choosing one selects it.
    void fillFontMenu(Window::BaseMenu& menu);
    // Selects a family by name; an empty name the list's default family.
    void selectFamily(const std::wstring& family);
};

} // namespace Component
