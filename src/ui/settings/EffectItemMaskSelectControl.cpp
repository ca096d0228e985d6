// The mask source row.
#include "ui/settings/EffectItemMaskSelectControl.h"

#include "edit/EditService.h"
#include "edit/UpdateSection.h"
#include "effect/core/EffectBase.h"
#include "effect/item/EffectItemCheck.h"
#include "foundation/FileName.h"
#include "ui/settings/EffectSetting.h"
#include "ui/settings/SettingSources.h"
#include "ui/settings/SettingText.h"
#include "window/PopupMenu.h"
#include "window/control/TextButtonControl.h"
#include "window/control/TextButtonWheelControl.h"

namespace Component {

using Effect::EffectItemMaskSelect;

EffectItemMaskSelectControl::EffectItemMaskSelectControl(
    EffectSetting& block_, const std::shared_ptr<Effect::EffectBase>& effect_, Effect::EffectItem& item_)
    : EffectItemListRowControl(block_, effect_, item_)
{
    label->toolTip = SettingText::message(L"ファイル・シーンから選択");
    label->onClick = [this](Control::ButtonControl&) {
        Window::PopupMenu menu;
        fillSourceMenu(menu);
        menu.show();
    };
    if (item->fitSceneCheck)
        item->fitSceneCheck->visible = item->sceneIndex >= 0 ? 1 : 0;
    updateValue();
}

const std::map<int32_t, const wchar_t*>& EffectItemMaskSelectControl::choices() const
{
    static const std::map<int32_t, const wchar_t*> none;
    return item->list ? item->list->choices : none;
}

std::wstring EffectItemMaskSelectControl::getDisplayName(Edit::EditService& edit, const EffectItemMaskSelect& mask)
{
    if (mask.sceneIndex >= 0)
        return SettingSources::sceneName(edit, mask.sceneIndex);
    if (mask.figureIndex == EffectItemMaskSelect::unlistedFigure)
        return mask.unlistedName;
    if (mask.figureIndex >= 0 && mask.list)
        return getEntryName(mask.list->choices, mask.figureIndex);
    return SettingSources::fileNamePart(mask.path);
}

void EffectItemMaskSelectControl::updateValue()
{
    button->text = getDisplayName(settingComponent.edit, *item);
    // An undo or redo gives the companion check its shown state back without rebuilding
    // the rows: the pane rebuilds them from the loop when its row is missing or left over.
    if (const Effect::EffectItemCheck* companion = item->fitSceneCheck) {
        const bool hasRow = block.findItemControl(companion) != nullptr;
        if (hasRow != (companion->visible != 0) && !block.effect->displayHide)
            settingComponent.resetSetting();
    }
}

void EffectItemMaskSelectControl::applyCompanion(Edit::UpdateSection& section)
{
    Effect::EffectItemCheck* companion = item->fitSceneCheck;
    const uint8_t shown = item->sceneIndex >= 0 ? 1 : 0;
    if (!companion || companion->visible == shown)
        return;
    companion->visible = shown;
    section.resetSetting = section.updateTimeSetting = section.updateColorSetting = true;
    section.updateTextSetting = true;
}

void EffectItemMaskSelectControl::select(int key)
{
    {
        Edit::UpdateSection section(settingComponent.edit);
        setItemValue(key, section, [](EffectItemMaskSelect& target, int chosen) {
            target.path.clear();
            target.sceneIndex = -1;
            target.unlistedName.clear();
            const bool listed = target.list && target.list->choices.count(chosen) != 0;
            target.figureIndex = listed ? chosen : target.list ? target.list->smallestValue(0) : 0;
        });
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
    menu.enableByPosition(0, pane.openFile && pane.fileFilter);
    menu.insertSeparator();
    SettingSources::addSceneMenu(pane.edit, menu, item->sceneIndex, [this](int32_t id) { chooseScene(id); });
}

void EffectItemMaskSelectControl::chooseFile()
{
    auto& pane = settingComponent;
    if (!pane.openFile || !pane.fileFilter)
        return;
    std::wstring path = item->path;
    if (pane.openFile(path, pane.fileFilter(SettingComponent::FileKind::readable)))
        updateFile(path);
}

void EffectItemMaskSelectControl::chooseScene(int32_t scene)
{
    changeItem([&](Edit::UpdateSection& section) {
        item->setScene(scene);
        applyCompanion(section);
    });
}

void EffectItemMaskSelectControl::updateFile(const std::wstring& path)
{
    changeItem([&](Edit::UpdateSection& section) {
        if (!path.empty()) {
            item->path = path;
            System::FileName::expandVariable(item->path);
            item->figureIndex = -1;
            item->sceneIndex = -1;
            item->unlistedName.clear();
        }
        applyCompanion(section);
    });
}

} // namespace Component
