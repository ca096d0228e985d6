// The text row.
#include "ui/settings/EffectItemTextControl.h"

#include "edit/EditService.h"
#include "edit/UndoService.h"
#include "edit/UpdateSection.h"
#include "ui/settings/EffectItemStringControl.h"
#include "ui/settings/EffectSetting.h"
#include "ui/settings/SettingText.h"
#include "window/StyleBrushList.h"
#include "window/ToolTips.h"
#include "window/control/EditControl.h"
#include "window/control/EditScrollBarControl.h"

namespace Component {

// Edits a text item in a scrolled field, with the item and the field following each other. Typing
// runs commit() through onChange, which records the effect for undo, stores the text and then
// announces the change; updateValue() takes the opposite way. The scroll bar works on the field,
// so the field is created and laid out before it and destroyed after it.
EffectItemTextControl::EffectItemTextControl(
    EffectSetting& block_, const std::shared_ptr<Effect::EffectBase>& effect_, Effect::EffectItem& item_)
    : EffectItemControl(block_, effect_, item_, (block_.settingComponent.itemHeight + 2) * 4)
{
    const int bar = settingComponent.scrollBarSize;
    // The right edge stops short by the bar's width as well as the margin, leaving the strip that
    // the scroll bar fills.
    edit = std::make_unique<Control::EditControl>(*this, marginWidth, -(marginWidth + bar));
    edit->layoutH = -2;
    edit->backgroundBrush = Window::StyleBrushList::Grouping;
    edit->inputFilter = acceptedCharacters;
    edit->contextMenuFlag = true;
    edit->text = item->text;
    edit->updateTextLayout();
    edit->onChange = [this](Control::EditControl&) { commit(); };
    edit->onHover = [this] { Window::ToolTips::showAtCursor(SettingText::effect(item->name), -1); };
    scrollBar = std::make_unique<Control::EditScrollBarControl>(*this, *edit, -(marginWidth + bar), bar);
    scrollBar->layoutH = -2;
    block.joinEditFocusGroup(*edit);
}

EffectItemTextControl::~EffectItemTextControl()
{
    // The bar was given a reference to the field, so it has to go first.
    scrollBar.reset();
    edit.reset();
}

// Run by the pane after every edit section (undo, redo and the text pane's edits among
// them). Any difference counts, not only one of length: an undo that restores a text of
// the same length must show as well.
void EffectItemTextControl::updateValue() { EffectItemStringControl::syncField(*edit, item->text); }

void EffectItemTextControl::procMove()
{
    edit->updateLayout();
    scrollBar->updateLayout();
    edit->updateScroll();
    // Comes last because the bar takes its state from the field, whose layout and scroll position
    // must be settled by then.
    scrollBar->updateFromEdit();
}

void EffectItemTextControl::paintControls()
{
    edit->procPaint();
    scrollBar->procPaint();
}

void EffectItemTextControl::commit()
{
    if (edit->text == item->text)
        return;
    Edit::UpdateSection section(settingComponent.edit);
    setChangeFlags(section);
    section.updateTextSetting = true;
    section.beginUndoStep();
    section.undoService().addEffectUndoUpdate(effect);
    item->text = edit->text;
    // Announced after the assignment, so that whoever is told reads the new text from the item.
    ItemValueCommit::notifyItemChange(section, settingComponent.target, effect, *item);
}

} // namespace Component
