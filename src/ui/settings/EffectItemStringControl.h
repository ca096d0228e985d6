// The row of a string item: the name and a one-line field; every change of the text is
// written at once as its own undo step.
#pragma once

#include <memory>

#include "effect/item/EffectItemString.h"
#include "ui/settings/EffectItemControl.h"

namespace Control {
class EditControl;
}

namespace Component {

class EffectItemStringControl : public EffectItemControl<Effect::EffectItemString> {
public:
    // Line breaks are refused.
    static constexpr const wchar_t* acceptedCharacters = L"[^\\r\\n]";

    EffectItemStringControl(
        EffectSetting& block, const std::shared_ptr<Effect::EffectBase>& effect, Effect::EffectItem& item);
    ~EffectItemStringControl() override;

    void updateValue() override;
    void procMove() override;
    void paintValue(Window::Painter& painter) override;
    void paintControls() override;
    void commit();

    // Gives a field the text of its item, when it differs, keeping the caret inside it.
    static void syncField(Control::EditControl& field, const std::wstring& text);

    std::unique_ptr<Control::EditControl> edit;
};

} // namespace Component
