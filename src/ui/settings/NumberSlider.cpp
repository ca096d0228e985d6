// Dragging, typing and drawing of a number row's value field.
#include "ui/settings/NumberSlider.h"

#include <algorithm>
#include <cmath>
#include <cwchar>

#include "platform/gui/Surface.h"
#include "ui/settings/SettingComponent.h"
#include "window/StyleBrushList.h"
#include "window/SurfacePainter.h"
#include "window/WindowMouseService.h"
#include "window/WindowService.h"

namespace Component {

namespace {
constexpr int keyBack = 8;
constexpr int keyReturn = 13;
constexpr int keyEscape = 27;

bool acceptedCharacter(char16_t c)
{
    // The count 9 is the length of the operator string and must change with it.
    return (c >= u'0' && c <= u'9') || std::char_traits<char16_t>::find(u"+-.*/%^()", 9, c) != nullptr;
}
} // namespace

NumberSlider::NumberSlider(Window::WindowControl& parent, SettingComponent& pane_)
    : WindowControl(parent, 0, 0, 0, 0)
    , pane(pane_)
{
}

// Steps are counted from zero, not from the minimum. With a range of 1 to 10 and step 4, 6 becomes
// round(1.5) * 4 = 8, while 10 becomes 12 and needs the second clamp to return to 10. A step of 0
// or less turns rounding off.
double NumberSlider::rounded(double value) const
{
    double v = std::clamp(value, minimum_, maximum_);
    if (step_ > 0)
        v = std::round(v / step_) * step_;
    return std::clamp(v, minimum_, maximum_);
}

// Raises a maximum below the minimum, since std::clamp needs ordered limits. The current value is
// fitted to the new range without calling onChange.
void NumberSlider::setRange(double defaultValue, double minimum, double maximum, double step)
{
    default_ = defaultValue;
    minimum_ = minimum;
    maximum_ = std::max(minimum, maximum);
    step_ = step;
    value_ = rounded(value_);
}

bool NumberSlider::setValue(double value)
{
    const double v = rounded(value);
    if (v == value_)
        return false;
    value_ = v;
    return true;
}

std::wstring NumberSlider::text() const
{
    int decimals = 0;
    // Multiplies the step by ten until it is whole: 0.25 goes to 2.5 and 25, which gives 2
    // decimals. The tolerance absorbs binary rounding errors, and six decimals is the limit.
    for (double s = step_; decimals < 6 && s > 0 && std::fabs(s - std::round(s)) > 1e-9; s *= 10)
        ++decimals;
    wchar_t buffer[64];
    std::swprintf(buffer, 64, L"%.*f", decimals, value_);
    return buffer;
}

// changing_ pairs the callbacks: repeated calls report one begin, and end reports only after a
// begin. The flag changes before the callback, so a nested call does nothing.
void NumberSlider::begin()
{
    if (changing_)
        return;
    changing_ = true;
    if (onBegin)
        onBegin();
}

void NumberSlider::end()
{
    if (!changing_)
        return;
    changing_ = false;
    if (onEnd)
        onEnd();
}

// Opens the change already at the press; procCaptureLost closes it. While the field is open for
// typing a press starts no drag.
void NumberSlider::procLButtonDown(int x, int y)
{
    if (editing_)
        return;
    pressValue_ = value_;
    dragged_ = false;
    const bool hidden = pane.slideMouseHidden != 0;
    mouseService->beginDrag(x, y, hidden ? Window::MouseCursor::hidden : Window::MouseCursor::sizeWE);
    begin();
}

void NumberSlider::procDrag(int dx, int)
{
    dragged_ = true;
    // The ratio is a percentage limited to 1 to 1000, giving a factor from 0.01 to 10.
    const double ratio = std::clamp(int(pane.sliderMoveRatio), 1, 1000) / 100.0;
    // In the other modes one pixel is one step, so a step of 0 makes dragging ineffective. Mode 1
    // spreads the range over the window area's width and mode 2 over this field: 0 to 200 across
    // 100 pixels is 2 per pixel.
    double perPixel = step_;
    if (pane.sliderMoveMode == 1)
        perPixel = (maximum_ - minimum_) / std::max(pane.windowService->areaWidth(), 1);
    else if (pane.sliderMoveMode == 2)
        perPixel = (maximum_ - minimum_) / std::max(fullRect.w, 1);
    // Counted from the value at the press, so rounding does not pile up over many small moves.
    if (setValue(pressValue_ + dx * perPixel * ratio) && onChange)
        onChange(value_);
    procPaint();
}

void NumberSlider::procLButtonUp(int, int)
{
    if (dragged_)
        return;
    // A click without a drag opens the field for typing; the text is replaced by what
    // is typed first.
    editing_ = true;
    editText_.clear();
    mouseService->takeFocus(*this);
    procPaint();
}

void NumberSlider::procCaptureLost() { end(); }

// Runs after each accepted key, so typing 12 sets 1 and then 12. begin has an effect only the
// first time, which keeps the whole entry one change until procKillFocus ends it. Deleting the
// last character sets the default value.
void NumberSlider::applyText()
{
    begin();
    std::optional<double> value;
    if (editText_.empty())
        value = default_;
    else if (pane.calculator)
        value = pane.calculator(editText_);
    // Text that is not a number or an expression leaves the value as it is.
    if (value && setValue(*value) && onChange)
        onChange(value_);
    procPaint();
}

bool NumberSlider::procChar(char16_t c)
{
    if (!editing_ || !acceptedCharacter(c))
        return false;
    editText_.push_back(static_cast<wchar_t>(c));
    applyText();
    return true;
}

bool NumberSlider::procKeyDown(int key)
{
    if (!editing_)
        return false;
    switch (key) {
    case keyBack:
        if (!editText_.empty()) {
            editText_.pop_back();
            applyText();
        }
        return true;
    // Both keys just give up the focus. Escape does not restore the old value, as each key has
    // already been applied.
    case keyReturn:
    case keyEscape:
        mouseService->killFocus(nullptr);
        return true;
    default:
        return false;
    }
}

// The one place where typing closes. editing_ is cleared before the repaint so that the rounded
// value replaces the typed text.
void NumberSlider::procKillFocus(Window::WindowMouse*)
{
    editing_ = false;
    editText_.clear();
    end();
    procPaint();
}

void NumberSlider::paint(Window::Painter& painter)
{
    if (!canPaint())
        return;
    auto& brushes = pane.windowService->brushes();
    using Id = Window::StyleBrushList;
    const auto& r = fullRect;
    // The background is drawn one pixel smaller on each side over this rectangle, which leaves a
    // frame.
    painter.fillRect(r.x, r.y + 1, r.w, r.h - 2, brushes.get(editing_ ? Id::BorderFocus : Id::Border).argb());
    painter.fillRect(r.x + 1, r.y + 2, r.w - 2, r.h - 4, brushes.get(Id::Background).argb());
    // An empty range has no position to show and would divide by zero. For a field 102 wide, 50 in
    // a range of 0 to 200 fills 100 * 0.25 = 25 pixels.
    if (!editing_ && maximum_ > minimum_ && !pane.sliderCursorHidden) {
        const double share = (value_ - minimum_) / (maximum_ - minimum_);
        const int fill = static_cast<int>((r.w - 2) * std::clamp(share, 0.0, 1.0));
        painter.fillRect(r.x + 1, r.y + 2, fill, r.h - 4, brushes.get(Id::GroupingSelect).argb());
    }
    const auto& format = pane.windowService->controlFormat();
    const std::wstring shown = editing_ ? editText_ : text();
    int w = 0;
    int h = 0;
    painter.measureText(shown, format, w, h);
    const int x = editing_ ? r.x + 4 : r.x + std::max((r.w - w) / 2, 2);
    const int y = r.y + (r.h - h) / 2;
    painter.drawText(x, y, std::max(r.w - (x - r.x) - 2, 0), h, shown, brushes.get(Id::Text).argb(), format);
    if (editing_)
        painter.fillRect(x + w + 1, r.y + 3, 1, r.h - 6, brushes.get(Id::Text).argb());
}

// Repaints this field alone through the pane's clipped scope, so a half-scrolled row does not draw
// over the header. paint itself expects a painter already set up.
void NumberSlider::procPaint()
{
    if (!canPaint())
        return;
    pane.paintInViewport([this](Window::Painter& painter) { paint(painter); });
}

} // namespace Component
