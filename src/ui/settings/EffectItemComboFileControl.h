// The row of a combo-file item (a figure of the figure list, or an image file): the
// name as a button that opens the file dialog, and a list button with the figures.
#pragma once

#include <memory>

#include "effect/item/EffectItemComboFile.h"
#include "ui/settings/EffectItemControl.h"
#include "ui/settings/EffectItemSelectBase.h"

namespace Control {
class TextButtonControl;
class TextButtonWheelControl;
}

namespace Component {

class EffectItemComboFileControl : public EffectItemControl<Effect::EffectItemComboFile>, public EffectItemSelectBase {
public:
    EffectItemComboFileControl(
        EffectSetting& block, const std::shared_ptr<Effect::EffectBase>& effect, Effect::EffectItem& item);
    ~EffectItemComboFileControl() override;

    void select(int key) override;
    const std::map<int32_t, const wchar_t*>& choices() const override;
    int currentKey() const override { return item->figureIndex; }
    void updateFile(const std::wstring& path) override;
    void updateValue() override;
    void procMove() override;
    void paintControls() override;
    void chooseFile();

    // The caption: the chosen figure's name, else the file's name.
    static std::wstring getDisplayName(const Effect::EffectItemComboFile& item);

    std::unique_ptr<Control::TextButtonControl> label;
    std::unique_ptr<Control::TextButtonWheelControl> button;
};

} // namespace Component
