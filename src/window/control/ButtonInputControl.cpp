// Button input: edit mode, pattern checks and the change group around each edit.
#include "window/control/ButtonInputControl.h"

#include <regex>

#include "window/StyleBrushList.h"
#include "window/WindowMouseService.h"

namespace Control {

using Window::StyleBrushList;

ButtonInputControl::ButtonInputControl(Window::LayoutVector& area, int x, int y, int w, int h)
    : WindowControlRenderTarget(area, x, y, w, h)
{
    initialize();
}

ButtonInputControl::ButtonInputControl(Window::WindowControl& parent, int x, int y, int w, int h)
    : WindowControlRenderTarget(parent, x, y, w, h)
{
    initialize();
}

ButtonInputControl::~ButtonInputControl()
{
    if (edit && mouseService->focusMouse() == edit.get())
        mouseService->killFocus(nullptr);
    edit.reset();
    button.reset();
}

void ButtonInputControl::initialize()
{
    button = std::make_unique<Button>(*this);
    edit = std::make_unique<EntryEditControl>(*this, [this](bool on) { setEditMode(on); });
    edit->visible = false;
    edit->centerHorizontally = edit->centerVertically = true;
    edit->onChange = [this](EditControl& field) { onEdited(field.text); };
}

void ButtonInputControl::procMove()
{
    button->updateLayout();
    edit->updateLayout();
    edit->updateScroll();
}

void ButtonInputControl::procPaint()
{
    button->procPaint();
    edit->procPaint();
}

bool ButtonInputControl::setText(const std::wstring& text, bool updateEdit, bool notify)
{
    std::wregex expression(pattern ? pattern : L".*");
    std::wsmatch match;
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
    changeOpen = false;
    if (onChangeEnd)
        onChangeEnd(*this);
}

void ButtonInputControl::onEdited(const std::wstring& entered)
{
    if (!changeOpen) {
        changeOpen = true;
        if (onChangeBegin)
            onChangeBegin(*this);
    }
    if (entered.empty() && !defaultText.empty())
        setText(defaultText, false, true);
    if (std::regex_match(entered, std::wregex(pattern ? pattern : L".*")))
        setText(entered, false, true);
}

void ButtonInputControl::setEditMode(bool on)
{
    closeChange();
    if (on) {
        button->visible = false;
        edit->visible = true;
        edit->text = valueText;
        edit->updateTextLayout();
        edit->selectForEntry();
        if (mouseService->focusMouse() != edit.get())
            edit->EditControl::setFocus(true);
    } else {
        button->visible = true;
        edit->visible = false;
        if (mouseService->focusMouse() == edit.get())
            mouseService->killFocus(nullptr);
    }
    edit->procPaint();
    button->procPaint();
}

ButtonInputControl::Button::Button(ButtonInputControl& owner)
    : ButtonControl(owner, 0, 0, 0, 0)
    , owner_(owner)
{
}

void ButtonInputControl::Button::procPaint()
{
    auto painter = beginDraw();
    if (!painter)
        return;
    const Window::MouseRect& r = fullRect;
    if (!enabled) {
        painter->fillRect(r.x, r.y, r.w, r.h, color(StyleBrushList::Grouping));
        return;
    }
    int fill = pressed ? StyleBrushList::BorderFocus
        : hover        ? StyleBrushList::ButtonBodyHover
                       : StyleBrushList::ButtonBody;
    painter->fillRect(r.x, r.y, r.w, r.h, color(fill));
    const std::wstring& shown = owner_.valueText.empty() ? owner_.placeholderText : owner_.valueText;
    int tw = 0;
    int th = 0;
    measure(shown, controlFont(), tw, th);
    painter->drawText(
        r.x + (r.w - tw) / 2, r.y + (r.h - th) / 2, tw + 1, th, shown, color(StyleBrushList::Text), controlFont());
}

void ButtonInputControl::Button::procLButtonDown(int, int) { owner_.setEditMode(true); }

} // namespace Control
