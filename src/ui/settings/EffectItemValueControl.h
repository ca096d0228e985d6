// The row of an item whose own editing row is not built yet: its name and its value as
// text, read only.
#pragma once

#include <string>

#include "ui/settings/EffectItemBaseControl.h"

namespace Component {

class EffectItemValueControl : public EffectItemBaseControl {
public:
    EffectItemValueControl(
        EffectSetting& block, const std::shared_ptr<Effect::EffectBase>& effect, Effect::EffectItem& item);

    Effect::EffectItem* getEffectItem() override { return item; }
    void updateValue() override;
    void paintValue(Window::Painter& painter) override;

    Effect::EffectItem* item;
    std::wstring text;
};

} // namespace Component
