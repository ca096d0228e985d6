// The row of a font item: the name as a button that opens the font menu, and a list
// button with the installed families.
#pragma once

#include <memory>

#include "effect/item/EffectItemFontSelect.h"
#include "ui/settings/EffectItemControl.h"
#include "ui/settings/EffectItemSelectBase.h"

namespace Window {
class BaseMenu;
}

namespace Control {
class TextButtonControl;
class TextButtonWheelControl;
}

namespace Component {

class EffectItemFontSelectControl : public EffectItemControl<Effect::EffectItemFontSelect>,
                                    public EffectItemSelectBase {
public:
    EffectItemFontSelectControl(
        EffectSetting& block, const std::shared_ptr<Effect::EffectBase>& effect, Effect::EffectItem& item);
    ~EffectItemFontSelectControl() override;

    void select(int key) override;
    const std::map<int32_t, const wchar_t*>& choices() const override { return item->list->choices; }
    int currentKey() const override { return item->value; }
    void updateValue() override;
    void procMove() override;
    void paintControls() override;
    // The font menu, the current family marked; choosing one selects it.
    void fillFontMenu(Window::BaseMenu& menu);
    // Selects a family by name; an empty name the list's default family.
    void selectFamily(const std::wstring& family);

    std::unique_ptr<Control::TextButtonControl> label;
    std::unique_ptr<Control::TextButtonWheelControl> button;
};

} // namespace Component
