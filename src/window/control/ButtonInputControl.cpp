// Button input: edit mode, pattern checks and the change group around each edit.
#include "window/control/ButtonInputControl.h"

#include <regex>

#include "window/StyleBrushList.h"
#include "window/WindowMouseService.h"

namespace Control {

using Window::StyleBrushList;

// The members then go in reverse order: the field before the button.
ButtonInputControl::~ButtonInputControl() { edit->releaseFocus(); }

// Runs as the initialiser of edit, which is declared after the button, the value texts and the
// callbacks, so those members exist by then. Both lambdas hold this.
std::unique_ptr<EntryEditControl> ButtonInputControl::makeField()
{
    auto field = std::make_unique<EntryEditControl>(*this, [this](bool on) { setEditMode(on); });
    field->visible = false;
    field->centerHorizontally = field->centerVertically = true;
    field->onChange = [this](EditControl& changed) { onEdited(changed.text); };
    return field;
}

void ButtonInputControl::procMove()
{
    button->updateLayout();
    edit->updateLayout();
    // The scroll arithmetic reads the field's rectangle, so it follows the field's own layout.
    edit->updateScroll();
}

void ButtonInputControl::procPaint()
{
    button->procPaint();
    edit->procPaint();
}

bool ButtonInputControl::setText(const std::wstring& text, bool updateEdit, bool notify)
{
    // A null pattern stands for ".*", which takes the empty text but none with a line break.
    std::wregex expression(pattern ? pattern : L".*");
    std::wsmatch match;
    // The whole text must match: with the pattern "([0-9]+)px", "12px" stores "12", while "12"
    // alone stores the default text.
    if (std::regex_match(text, match, expression)) {
        // The first group is the value; a pattern without one keeps the whole text,
        // so a matching entry is never stored as an empty value.
        valueText = expression.mark_count() == 0 ? text : match[1].matched ? match[1].str() : std::wstring();
    } else {
        valueText = defaultText;
    }
    if (updateEdit)
        edit->setText(valueText);
    if (notify && onChange)
        onChange(*this);
    return true;
}

void ButtonInputControl::closeChange()
{
    if (!changeOpen)
        return;
    // Cleared before the callback, so a nested call cannot end the same change twice.
    changeOpen = false;
    if (onChangeEnd)
        onChangeEnd(*this);
}

void ButtonInputControl::onEdited(const std::wstring& entered)
{
    // The group opens at the first edit, so entering and leaving the field without typing runs
    // neither onChangeBegin nor onChangeEnd.
    if (!changeOpen) {
        changeOpen = true;
        if (onChangeBegin)
            onChangeBegin(*this);
    }
    if (entered.empty() && !defaultText.empty())
        setText(defaultText, false, true);
    // Tested here because setText would put the default in place of a half-typed entry: with
    // "[0-9]+", typing "12a" keeps the value "12". The field itself is not rewritten while the
    // user types.
    if (std::regex_match(entered, std::wregex(pattern ? pattern : L".*")))
        setText(entered, false, true);
}

void ButtonInputControl::setEditMode(bool on)
{
    closeChange();
    edit->standIn(*button, on, valueText);
}

ButtonInputControl::Button::Button(ButtonInputControl& owner)
    : ButtonControl(owner, 0, 0, 0, 0)
    , owner_(owner)
{
}

void ButtonInputControl::Button::procPaint()
{
    auto painter = beginValueDraw();
    if (!painter)
        return;
    int fill = pressed ? StyleBrushList::BorderFocus
        : hover        ? StyleBrushList::ButtonBodyHover
                       : StyleBrushList::ButtonBody;
    painter->fillRect(fullRect.x, fullRect.y, fullRect.w, fullRect.h, color(fill));
    drawCentredText(*painter, owner_.valueText.empty() ? owner_.placeholderText : owner_.valueText, controlFont());
}

// Replaces the base press, so neither pressed nor onClick is involved.
void ButtonInputControl::Button::procLButtonDown(int, int) { owner_.setEditMode(true); }

} // namespace Control
