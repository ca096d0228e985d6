// The row of a combo-file item (a figure of the figure list, or an image file): the
// name as a button that opens the file dialog, and a list button with the figures.
#pragma once

#include <memory>

#include "effect/item/EffectItemComboFile.h"
#include "ui/settings/EffectItemFigureRowControl.h"

namespace Component {

class EffectItemComboFileControl : public EffectItemFigureRowControl<Effect::EffectItemComboFile> {
public:
    EffectItemComboFileControl(
        EffectSetting& block, const std::shared_ptr<Effect::EffectBase>& effect, Effect::EffectItem& item);

    void select(int key) override;
    void updateFile(const std::wstring& path) override;
    void updateValue() override;
    void chooseFile();

    // The caption: the chosen figure's name, else the file's name.
    static std::wstring getDisplayName(const Effect::EffectItemComboFile& item);
};

} // namespace Component
