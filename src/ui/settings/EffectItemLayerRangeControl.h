// The row of a control object's layer range: how many layers below it the object acts
// on, 0 (shown "---") for all of them. Only the focused object changes; its layer slot
// is re-tidied at the end of each change.
#pragma once

#include "ui/settings/EffectItemIntegerControl.h"

namespace Component {

class EffectItemLayerRangeControl : public EffectItemIntegerControl {
public:
    EffectItemLayerRangeControl(
        EffectSetting& block, const std::shared_ptr<Effect::EffectBase>& effect, Effect::EffectItem& item);

protected:
    void beginChange() override;
    void changeValue(int32_t value) override;
};

} // namespace Component
