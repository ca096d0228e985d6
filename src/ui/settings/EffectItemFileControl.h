// The row of a file item: the name as a button that opens the file dialog, and the
// chosen file's name with a clear button. A file dropped on the block comes here too.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "effect/item/EffectItemFile.h"
#include "ui/settings/EffectItemControl.h"

namespace Control {
class TextButtonControl;
class TextClearButtonControl;
}

namespace Component {

class EffectItemFileControl : public EffectItemControl<Effect::EffectItemFile> {
public:
    EffectItemFileControl(
        EffectSetting& block, const std::shared_ptr<Effect::EffectBase>& effect, Effect::EffectItem& item);
    ~EffectItemFileControl() override;

    void updateFile(const std::wstring& path) override;
    void updateValue() override;
    void procMove() override;
    void paintControls() override;
    // The open-file dialog, started at the item's path.
    void chooseFile();
    // An extra button at the row's right end (the movie input's "YUVの設定"), as wide as
    // the name; the path field gives it room.
    void addButton(std::wstring caption, std::function<void()> onClick);

    // The caption of the path field.
    static std::wstring caption(const Effect::EffectItemFile& item);

    std::unique_ptr<Control::TextButtonControl> label;
    std::unique_ptr<Control::TextClearButtonControl> pathText;
    std::unique_ptr<Control::TextButtonControl> extraButton;
};

} // namespace Component
