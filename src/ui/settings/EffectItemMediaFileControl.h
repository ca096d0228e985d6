// The row of a media source: an image or video file, or another scene. The name opens
// the source menu; the field shows the source's short name with a clear button. Only
// the focused object changes.
#pragma once

#include <memory>

#include "effect/item/EffectItemMediaFile.h"
#include "ui/settings/EffectItemControl.h"

namespace Window {
class BaseMenu;
}

namespace Control {
class TextButtonControl;
class TextClearButtonControl;
}

namespace Component {

class EffectItemMediaFileControl : public EffectItemControl<Effect::EffectItemMediaFile> {
public:
    EffectItemMediaFileControl(
        EffectSetting& block, const std::shared_ptr<Effect::EffectBase>& effect, Effect::EffectItem& item);
    ~EffectItemMediaFileControl() override;

    void updateFile(const std::wstring& path) override;
    void updateValue() override;
    void procMove() override;
    void paintControls() override;
    // "画像ファイルから選択", "動画ファイルから選択" and the sub-menu of the other scenes.
    void fillSourceMenu(Window::BaseMenu& menu);
    void chooseFile(SettingComponent::FileKind kind);
    // Makes the scene the row's picture, one undo step.
    void chooseScene(int32_t scene);

    static std::wstring caption(Edit::EditService& edit, const Effect::EffectItemMediaFile& item);

    std::unique_ptr<Control::TextButtonControl> label;
    std::unique_ptr<Control::TextClearButtonControl> pathText;
};

} // namespace Component
