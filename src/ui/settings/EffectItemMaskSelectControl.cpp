// The mask source row.
#include "ui/settings/EffectItemMaskSelectControl.h"

#include "edit/EditService.h"
#include "edit/UpdateSection.h"
#include "effect/core/EffectBase.h"
#include "effect/item/EffectItemCheck.h"
#include "ui/settings/EffectSetting.h"
#include "ui/settings/SettingSources.h"
#include "ui/settings/SettingText.h"
#include "window/PopupMenu.h"
#include "window/control/TextButtonControl.h"
#include "window/control/TextButtonWheelControl.h"

namespace Component {

using Effect::EffectItemMaskSelect;

// Sets a mask's source to a figure, a file or a scene. The list button ends in select, the name
// menu in chooseScene or updateFile, and each of these then calls applyCompanion so that the
// scene-length check follows the new source. A sceneIndex of 0 or more outranks the figure and the
// path, so choosing either of those has to reset it to -1.
EffectItemMaskSelectControl::EffectItemMaskSelectControl(
    EffectSetting& block_, const std::shared_ptr<Effect::EffectBase>& effect_, Effect::EffectItem& item_)
    : EffectItemFigureRowControl(block_, effect_, item_)
{
    label->toolTip = SettingText::message(L"ファイル・シーンから選択");
    label->onClick = [this](Control::ButtonControl&) {
        Window::PopupMenu menu;
        fillSourceMenu(menu);
        menu.show();
    };
    // Set before updateValue, which compares this flag with the rows that are present.
    if (item->fitSceneCheck)
        item->fitSceneCheck->visible = item->sceneIndex >= 0 ? 1 : 0;
    updateValue();
}

std::wstring EffectItemMaskSelectControl::getDisplayName(Edit::EditService& edit, const EffectItemMaskSelect& mask)
{
    if (mask.sceneIndex >= 0)
        return SettingSources::sceneName(edit, mask.sceneIndex);
    return figureOrFileName(mask);
}

void EffectItemMaskSelectControl::updateValue()
{
    button->text = getDisplayName(settingComponent.edit, *item);
    // An undo or redo gives the companion check its shown state back without rebuilding
    // the rows: the pane rebuilds them from the loop when its row is missing or left over.
    if (const Effect::EffectItemCheck* companion = item->fitSceneCheck) {
        // A block with displayHide set asks for no rebuild, whatever rows it has.
        const bool hasRow = block.findItemControl(companion) != nullptr;
        if (hasRow != (companion->visible != 0) && !block.effect->displayHide)
            settingComponent.resetSetting();
    }
}

void EffectItemMaskSelectControl::applyCompanion(Edit::UpdateSection& section)
{
    Effect::EffectItemCheck* companion = item->fitSceneCheck;
    const uint8_t shown = item->sceneIndex >= 0 ? 1 : 0;
    // Going from scene 2 to scene 5 leaves the flag at 1, so the panes are rebuilt only when the
    // check really appears or disappears.
    if (!companion || companion->visible == shown)
        return;
    companion->visible = shown;
    section.resetSettingPanes();
}

void EffectItemMaskSelectControl::select(int key)
{
    {
        Edit::UpdateSection section(settingComponent.edit);
        setItemValue(key, section, [](EffectItemMaskSelect& target, int chosen) {
            target.sceneIndex = -1;
            chooseFigure(target, chosen);
        });
        // Has to follow setItemValue, since it reads the new sceneIndex, and needs the section
        // still open to ask for the pane reset.
        applyCompanion(section);
        updateValue();
    }
    repaint();
}

void EffectItemMaskSelectControl::fillSourceMenu(Window::BaseMenu& menu)
{
    auto& pane = settingComponent;
    auto file = menu.insertItem(SettingText::menu(L"ファイルから選択"), [this] { chooseFile(); });
    (void)file;
    // Position 0 is the file entry just inserted; it is greyed unless both the dialog and the
    // filter hook are there.
    menu.enableByPosition(0, pane.openFile && pane.fileFilter);
    menu.insertSeparator();
    SettingSources::addSceneMenu(menu, pane.edit, item->sceneIndex, [this](int32_t scene) { chooseScene(scene); });
}

void EffectItemMaskSelectControl::chooseScene(int32_t scene)
{
    changeItem([&](Edit::UpdateSection& section) {
        item->setScene(scene);
        applyCompanion(section);
    });
}

void EffectItemMaskSelectControl::chooseFile() { chooseFileOf(SettingComponent::FileKind::readable); }

void EffectItemMaskSelectControl::updateFile(const std::wstring& path)
{
    changeItem([&](Edit::UpdateSection& section) {
        // An empty path keeps the source, as chooseFilePath does, so the scene must stay in that
        // case too.
        if (!path.empty())
            item->sceneIndex = -1;
        chooseFilePath(*item, path);
        applyCompanion(section);
    });
}

} // namespace Component
