// The file row: dialog, drop, clear.
#include "ui/settings/EffectItemFileControl.h"

#include "edit/EditService.h"
#include "edit/UpdateSection.h"
#include "foundation/FileName.h"
#include "ui/settings/EffectSetting.h"
#include "ui/settings/SettingSources.h"
#include "ui/settings/SettingText.h"
#include "window/control/TextButtonControl.h"
#include "window/control/TextClearButtonControl.h"

namespace Component {

// Shows a file item as a name button and a path field, with room for one extra button at the right
// end. A path chosen in the dialog goes from chooseFile to updateFile, which writes it inside
// changeItem and tells the effect. updateValue only copies the item's state into the field's text,
// so the item stays the one place where the path is kept.
EffectItemFileControl::EffectItemFileControl(
    EffectSetting& block_, const std::shared_ptr<Effect::EffectBase>& effect_, Effect::EffectItem& item_)
    : EffectItemControl(block_, effect_, item_, block_.settingComponent.itemHeight + 2)
{
    label = makeNameButton([this] { chooseFile(); });
    label->enabled = bool(settingComponent.openFile);
    pathText = makePathField([this] { return !item->path.empty(); });
    updateValue();
}

EffectItemFileControl::~EffectItemFileControl()
{
    // The children were built on this row, so they go in reverse order of creation while the row's
    // own members are still alive.
    extraButton.reset();
    pathText.reset();
    label.reset();
}

std::wstring EffectItemFileControl::caption(const Effect::EffectItemFile& file)
{
    if (!file.path.empty())
        return SettingSources::fileNamePart(file.path);
    return SettingText::effect(L"未選択");
}

void EffectItemFileControl::updateValue() { pathText->text = caption(*item); }

void EffectItemFileControl::procMove()
{
    label->updateLayout();
    pathText->updateLayout();
    if (extraButton)
        extraButton->updateLayout();
}

void EffectItemFileControl::paintControls()
{
    label->procPaint();
    pathText->procPaint();
    if (extraButton)
        extraButton->procPaint();
}

void EffectItemFileControl::addButton(std::wstring caption, std::function<void()> onClick)
{
    // The negative x counts from the right edge. With a margin of 4 and a name width of 100 the
    // button starts 104 from that edge, and the path field ends 108 from it, one margin short of
    // the button.
    extraButton
        = std::make_unique<Control::TextButtonControl>(*this, -(headerWidth + marginWidth), 0, headerWidth, -2, 1);
    extraButton->text = SettingText::effect(caption);
    extraButton->onClick = [onClick = std::move(onClick)](Control::ButtonControl&) { onClick(); };
    pathText->layoutW = -(marginWidth + headerWidth + marginWidth);
    procMove();
}

void EffectItemFileControl::chooseFile()
{
    if (!settingComponent.openFile)
        return;
    // The dialog gets a copy, so a false return leaves the item's path as it was.
    std::wstring path = item->path;
    const std::wstring filter = SettingSources::filterDefine(item->fileFilter);
    if (settingComponent.openFile(path, filter))
        updateFile(path);
}

void EffectItemFileControl::updateFile(const std::wstring& path)
{
    const std::wstring previous = item->path;
    changeItem([&](Edit::UpdateSection& section) {
        item->path = path;
        System::FileName::expandVariable(item->path);
        // The effect is told after the variables are expanded, so it sees the final path. If it
        // blanks the path, a non-empty argument tells that apart from a deliberate clear, which
        // stays empty.
        ItemValueCommit::notifyItemChange(section, settingComponent.target, effect, *item);
        // An effect drops a file it cannot open and says why; a mistaken choice must not
        // cost the object the file it had.
        if (item->path.empty() && !path.empty())
            item->path = previous;
    });
}

} // namespace Component
