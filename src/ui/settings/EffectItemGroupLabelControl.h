// The heading of a group of rows: a fold mark and the group's name; a press anywhere on
// it folds or unfolds the rows up to the next heading. The fold is display state: no
// undo step, though the flag is saved with the project.
#pragma once

#include "ui/settings/EffectItemBaseControl.h"

namespace Component {

class EffectItemGroupLabelControl : public EffectItemBaseControl {
public:
    // labelItem: the group's label item.
    EffectItemGroupLabelControl(
        EffectSetting& block, const std::shared_ptr<Effect::EffectBase>& effect, Effect::EffectItem* labelItem);

    // The label's item is display state of the block, not a value the row edits.
    Effect::EffectItem* getEffectItem() override { return nullptr; }
    void paintValue(Window::Painter& painter) override;
    bool isFolded() const;

    Effect::EffectItem* labelItem;
    int iconWidth;
};

} // namespace Component
