// The row of a text item: a field four rows high with a scroll bar; every change of the
// text is written at once as its own undo step. The field follows changes made
// elsewhere (undo, the text pane) whenever the item's text differs from it.
#pragma once

#include <memory>

#include "effect/item/EffectItemText.h"
#include "ui/settings/EffectItemControl.h"

namespace Control {
class EditControl;
class EditScrollBarControl;
}

namespace Component {

class EffectItemTextControl : public EffectItemControl<Effect::EffectItemText> {
public:
    // Variation selectors are refused.
    static constexpr const wchar_t* acceptedCharacters = L"[^\\uFE00-\\uFE0F]";

    EffectItemTextControl(
        EffectSetting& block, const std::shared_ptr<Effect::EffectBase>& effect, Effect::EffectItem& item);
    ~EffectItemTextControl() override;

    void updateValue() override;
    void procMove() override;
    void paintControls() override;
    void commit();

    std::unique_ptr<Control::EditControl> edit;
    std::unique_ptr<Control::EditScrollBarControl> scrollBar;
};

} // namespace Component
