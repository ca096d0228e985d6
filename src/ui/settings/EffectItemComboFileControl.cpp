// The combo-file row: a figure from the list, or a file from the dialog or a drop.
#include "ui/settings/EffectItemComboFileControl.h"

#include "edit/EditService.h"
#include "edit/UpdateSection.h"
#include "foundation/FileName.h"
#include "ui/settings/EffectSetting.h"
#include "ui/settings/SettingSources.h"
#include "ui/settings/SettingText.h"
#include "window/control/TextButtonControl.h"
#include "window/control/TextButtonWheelControl.h"

namespace Component {

using Effect::EffectItemComboFile;

EffectItemComboFileControl::EffectItemComboFileControl(
    EffectSetting& block_, const std::shared_ptr<Effect::EffectBase>& effect_, Effect::EffectItem& item_)
    : EffectItemListRowControl(block_, effect_, item_)
{
    label->toolTip = SettingText::message(L"ファイルから選択");
    label->enabled = settingComponent.openFile && settingComponent.fileFilter;
    label->onClick = [this](Control::ButtonControl&) { chooseFile(); };
    updateValue();
}

const std::map<int32_t, const wchar_t*>& EffectItemComboFileControl::choices() const
{
    static const std::map<int32_t, const wchar_t*> none;
    return item->list ? item->list->choices : none;
}

std::wstring EffectItemComboFileControl::getDisplayName(const EffectItemComboFile& combo)
{
    if (combo.figureIndex == EffectItemComboFile::unlistedFigure)
        return combo.unlistedName;
    if (combo.figureIndex >= 0 && combo.list)
        return getEntryName(combo.list->choices, combo.figureIndex);
    return SettingSources::fileNamePart(combo.path);
}

void EffectItemComboFileControl::updateValue() { button->text = getDisplayName(*item); }

void EffectItemComboFileControl::select(int key)
{
    {
        Edit::UpdateSection section(settingComponent.edit);
        setItemValue(key, section, [](EffectItemComboFile& target, int chosen) {
            target.path.clear();
            target.unlistedName.clear();
            const bool listed = target.list && target.list->choices.count(chosen) != 0;
            target.figureIndex = listed ? chosen : target.list ? target.list->smallestValue(0) : 0;
        });
        updateValue();
    }
    repaint();
}

void EffectItemComboFileControl::chooseFile()
{
    auto& pane = settingComponent;
    if (!pane.openFile || !pane.fileFilter)
        return;
    std::wstring path = item->path;
    if (pane.openFile(path, pane.fileFilter(SettingComponent::FileKind::image)))
        updateFile(path);
}

void EffectItemComboFileControl::updateFile(const std::wstring& path)
{
    changeItem([&](Edit::UpdateSection& section) {
        if (!path.empty()) {
            item->path = path;
            System::FileName::expandVariable(item->path);
            item->figureIndex = -1;
            item->unlistedName.clear();
        }
        ItemValueCommit::notifyItemChange(section, settingComponent.target, effect, *item);
    });
}

} // namespace Component
