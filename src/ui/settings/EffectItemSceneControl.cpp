// The scene row.
#include "ui/settings/EffectItemSceneControl.h"

#include "edit/EditService.h"
#include "edit/Scene.h"
#include "edit/UpdateSection.h"
#include "ui/settings/EffectSetting.h"
#include "ui/settings/SettingSources.h"
#include "ui/settings/SettingText.h"
#include "window/PopupMenu.h"
#include "window/ToolTips.h"
#include "window/control/TextButtonControl.h"

namespace Component {

// The row shows the chosen scene's name beside a name button. A press on the button has
// fillSceneMenu build the choices, and a picked entry runs chooseScene, which writes the item's
// value inside an edit section. updateValue turns that value into the cached sceneText, and
// painting draws only this cache, so a changed value shows once updateValue has run again.
EffectItemSceneControl::EffectItemSceneControl(
    EffectSetting& block_, const std::shared_ptr<Effect::EffectBase>& effect_, Effect::EffectItem& item_)
    : EffectItemControl(block_, effect_, item_, block_.settingComponent.itemHeight + 2)
{
    label = makeNameButton([this] {
        Window::PopupMenu menu;
        if (fillSceneMenu(menu))
            menu.show();
        else
            Window::ToolTips::showAtCursor(SettingText::message(L"シーンを追加すると表示されます"), 3000);
    });
    updateValue();
}

EffectItemSceneControl::~EffectItemSceneControl() { label.reset(); }

std::wstring EffectItemSceneControl::displayName(Edit::EditService& edit, int32_t scene)
{
    // Zero means no scene, so it is answered before any name lookup.
    if (scene == 0)
        return SettingText::effect(L"未選択");
    std::wstring name = SettingSources::sceneName(edit, scene);
    // A scene with an empty name shows the default built from its number: an unnamed scene 3 gives
    // makeDefaultName(3).
    return name.empty() ? Edit::Scene::makeDefaultName(scene) : name;
}

void EffectItemSceneControl::updateValue() { sceneText = displayName(settingComponent.edit, item->value); }

void EffectItemSceneControl::procMove() { label->updateLayout(); }

void EffectItemSceneControl::paintValue(Window::Painter& painter)
{
    paintText(painter, sceneText, headerWidth + marginWidth, 0);
}

void EffectItemSceneControl::paintControls() { label->procPaint(); }

bool EffectItemSceneControl::fillSceneMenu(Window::BaseMenu& menu)
{
    const auto scenes = SettingSources::otherScenes(settingComponent.edit);
    for (const auto& scene : scenes) {
        // The id is copied because an entry can run after this function has returned, when the
        // scene list no longer exists.
        const int32_t id = scene.id;
        menu.insertItem(scene.name, [this, id] { chooseScene(id); }).setRadioCheck().setChecked(id == item->value);
    }
    // The name button relies on this result to show a hint in place of an empty menu.
    return !scenes.empty();
}

void EffectItemSceneControl::chooseScene(int32_t scene)
{
    changeItem([&](Edit::UpdateSection& section) {
        item->value = scene;
        ItemValueCommit::notifyItemChange(section, settingComponent.target, effect, *item);
    });
}

} // namespace Component
