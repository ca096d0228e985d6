// The string row.
#include "ui/settings/EffectItemStringControl.h"

#include <algorithm>

#include "edit/EditService.h"
#include "edit/UndoService.h"
#include "edit/UpdateSection.h"
#include "ui/settings/EffectSetting.h"
#include "ui/settings/SettingText.h"
#include "window/StyleBrushList.h"
#include "window/control/EditControl.h"

namespace Component {

// Keeps a one-line field and a string item's text equal in both directions. An edit in the field
// reaches commit() through onChange, and commit() stores the text in the item as an undo step;
// updateValue() brings the item's text back through syncField(). Both directions stop at equal
// texts, so an unchanged text costs neither an undo step nor a caret move.
EffectItemStringControl::EffectItemStringControl(
    EffectSetting& block_, const std::shared_ptr<Effect::EffectBase>& effect_, Effect::EffectItem& item_)
    : EffectItemControl(block_, effect_, item_, block_.settingComponent.itemHeight + 2)
{
    edit = std::make_unique<Control::EditControl>(*this, marginWidth + headerWidth + marginWidth, -marginWidth);
    edit->layoutH = -2;
    edit->backgroundBrush = Window::StyleBrushList::Grouping;
    edit->centerVertically = true;
    edit->inputFilter = acceptedCharacters;
    edit->text = item->text;
    edit->updateTextLayout();
    edit->onChange = [this](Control::EditControl&) { commit(); };
    block.joinEditFocusGroup(*edit);
}

EffectItemStringControl::~EffectItemStringControl() { edit.reset(); }

void EffectItemStringControl::syncField(Control::EditControl& field, const std::wstring& text)
{
    if (field.text == text)
        return;
    field.text = text;
    field.updateTextLayout();
    const int length = static_cast<int>(text.size());
    // A shorter text may end before the caret: a caret at 8 goes to 5 when the new text has 5
    // characters, while a caret at 3 stays.
    field.caret = std::min(field.caret, length);
    field.anchor = field.caret;
    // The old selection offsets could point past the new text, so the selection is dropped.
    field.selectionStart = field.selectionEnd = 0;
    field.updateScroll();
}

void EffectItemStringControl::updateValue() { syncField(*edit, item->text); }

void EffectItemStringControl::procMove()
{
    edit->updateLayout();
    edit->updateScroll();
}

void EffectItemStringControl::paintValue(Window::Painter& painter)
{
    paintText(painter, SettingText::effect(item->name), 0, headerWidth);
}

void EffectItemStringControl::paintControls() { edit->procPaint(); }

void EffectItemStringControl::commit()
{
    if (edit->text == item->text)
        return;
    Edit::UpdateSection section(settingComponent.edit);
    setChangeFlags(section);
    section.beginUndoStep();
    // Recorded while the item still holds the old text, which is what undo has to bring back.
    section.undoService().addEffectUndoUpdate(effect);
    item->text = edit->text;
}

} // namespace Component
