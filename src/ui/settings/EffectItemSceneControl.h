// The row of a scene item: the name as a button that opens the menu of the other scenes,
// and the chosen scene's name.
#pragma once

#include <memory>

#include "effect/item/EffectItemScene.h"
#include "ui/settings/EffectItemControl.h"

namespace Window {
class BaseMenu;
}

namespace Control {
class TextButtonControl;
}

namespace Component {

class EffectItemSceneControl : public EffectItemControl<Effect::EffectItemScene> {
public:
    EffectItemSceneControl(
        EffectSetting& block, const std::shared_ptr<Effect::EffectBase>& effect, Effect::EffectItem& item);
    ~EffectItemSceneControl() override;

    void updateValue() override;
    void procMove() override;
    void paintValue(Window::Painter& painter) override;
    void paintControls() override;
    // The menu of the other scenes; false (and nothing added) when there are none.
    bool fillSceneMenu(Window::BaseMenu& menu);
    // Stores the scene as one undoable edit of the focused object only.
    void chooseScene(int32_t scene);

    // "未選択" for 0; the scene's name, or its default name when it has none.
    static std::wstring displayName(Edit::EditService& edit, int32_t scene);

    std::unique_ptr<Control::TextButtonControl> label;
    std::wstring sceneText;
};

} // namespace Component
