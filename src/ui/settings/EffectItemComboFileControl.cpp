// The combo-file row: a figure from the list, or a file from the dialog or a drop.
#include "ui/settings/EffectItemComboFileControl.h"

#include "edit/EditService.h"
#include "edit/UpdateSection.h"
#include "ui/settings/EffectSetting.h"
#include "ui/settings/SettingSources.h"
#include "ui/settings/SettingText.h"
#include "window/control/TextButtonControl.h"
#include "window/control/TextButtonWheelControl.h"

namespace Component {

using Effect::EffectItemComboFile;

EffectItemComboFileControl::EffectItemComboFileControl(
    EffectSetting& block_, const std::shared_ptr<Effect::EffectBase>& effect_, Effect::EffectItem& item_)
    : EffectItemFigureRowControl(block_, effect_, item_)
{
    label->toolTip = SettingText::message(L"ファイルから選択");
    // The file dialog needs both the opener and the filter, so the name button stays disabled when
    // either is absent.
    label->enabled = settingComponent.openFile && settingComponent.fileFilter;
    label->onClick = [this](Control::ButtonControl&) { chooseFile(); };
    updateValue();
}

// Static and dependent only on the item passed in, so a caption can be had without a row.
std::wstring EffectItemComboFileControl::getDisplayName(const EffectItemComboFile& combo)
{
    return figureOrFileName(combo);
}

void EffectItemComboFileControl::updateValue() { button->text = getDisplayName(*item); }

void EffectItemComboFileControl::select(int key)
{
    {
        Edit::UpdateSection section(settingComponent.edit);
        // setItemValue() records undo, lets chooseFigure store the key, tells the effect and
        // copies the choice to the other selected objects. The inner block ends the section before
        // the row repaints.
        setItemValue(key, section, chooseFigure);
        updateValue();
    }
    repaint();
}

void EffectItemComboFileControl::chooseFile() { chooseFileOf(SettingComponent::FileKind::image); }

void EffectItemComboFileControl::updateFile(const std::wstring& path)
{
    // changeItem() sets the flags, records undo and afterwards refreshes and repaints the row, so
    // none of that is repeated here.
    changeItem([&](Edit::UpdateSection& section) {
        chooseFilePath(*item, path);
        // The path is written directly rather than through setItemValue(), so the effect has to be
        // told of the change explicitly.
        ItemValueCommit::notifyItemChange(section, settingComponent.target, effect, *item);
    });
}

} // namespace Component
