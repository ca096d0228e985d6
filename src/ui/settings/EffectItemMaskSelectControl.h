// The row of a mask source: a figure of the figure list, an image file or another scene.
// The name opens the file and scene menu; the list button lists the figures. The
// "シーンの長さを合わせる" check of the effect shows only while a scene is the source.
#pragma once

#include <memory>

#include "effect/item/EffectItemMaskSelect.h"
#include "ui/settings/EffectItemFigureRowControl.h"

namespace Window {
class BaseMenu;
}

namespace Component {

class EffectItemMaskSelectControl : public EffectItemFigureRowControl<Effect::EffectItemMaskSelect> {
public:
    EffectItemMaskSelectControl(
        EffectSetting& block, const std::shared_ptr<Effect::EffectBase>& effect, Effect::EffectItem& item);

    void select(int key) override;
    void updateFile(const std::wstring& path) override;
    void updateValue() override;
    // "ファイルから選択" and the sub-menu of the other scenes.
    void fillSourceMenu(Window::BaseMenu& menu);
    void chooseFile();
    // Makes the scene the mask, one undo step; its companion check shows.
    void chooseScene(int32_t scene);

    // The caption: the file's name, the figure's name or the scene's name.
    static std::wstring getDisplayName(Edit::EditService& edit, const Effect::EffectItemMaskSelect& item);

private:
    // Shows the companion check exactly while a scene is the source; its row comes or
    // goes when the section ends, after this row's handler has returned.
    void applyCompanion(Edit::UpdateSection& section);
};

} // namespace Component
