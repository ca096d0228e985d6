// Slider value arithmetic, dragging, stepping, typing and drawing.
#include "window/control/SliderInputControl.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <regex>
#include <stdexcept>

#include "foundation/StringHelper.h"
#include "platform/os/SystemMetrics.h"
#include "window/StyleBrushList.h"
#include "window/VirtualKeys.h"
#include "window/WindowMouseService.h"
#include "window/control/Glyph.h"
#include "window/control/KeyState.h"

namespace Control {

using Window::StyleBrushList;

namespace {

// The pair of left and right arrows over the slider area, and the small cross while it drags.
const Window::MouseCursor& sliderCursor = Window::MouseCursor::leftRight;
const Window::MouseCursor& dragCursor = Window::MouseCursor::smallCross;

// One function shared by all sliders. Being local, it is created on first use, so it can be set
// from other start-up code in whatever order that runs.
SliderInputControl::Calculator& calculator()
{
    static SliderInputControl::Calculator function;
    return function;
}

SliderInputControl::SettingReader& settingReader()
{
    static SliderInputControl::SettingReader function;
    return function;
}

// Nearest integer with halves away from zero, the product clamped to 32 bits first.
int32_t nearestUnits(double v)
{
    v = std::clamp(v, double(std::numeric_limits<int32_t>::min()), double(std::numeric_limits<int32_t>::max()));
    return int32_t(std::round(v));
}

const wchar_t* const plainFilter = L"[0-9+-.]";
const wchar_t* const expressionFilter = L"[0-9+-.*/%^()]";

} // namespace

void SliderInputControl::setCalculator(Calculator function) { calculator() = std::move(function); }
void SliderInputControl::setSettingReader(SettingReader reader) { settingReader() = std::move(reader); }

// Gives the fallback until a reader has been installed.
int SliderInputControl::setting(const std::string& key, int fallback)
{
    return settingReader() ? settingReader()(key, fallback) : fallback;
}

SliderInputControl::SliderInputControl(Window::WindowControl& parent, int x, int y, int h)
    : WindowControlRenderTarget(parent, x, y, 0, h)
{
    initialize();
}

SliderInputControl::SliderInputControl(Window::LayoutVector& area, int x, int y, int w, int h)
    : WindowControlRenderTarget(area, x, y, w, h)
{
    initialize();
}

SliderInputControl::~SliderInputControl()
{
    // The field goes first: its focus-lost handling still reaches the slider.
    if (edit)
        edit->releaseFocus();
    edit.reset();
    button.reset();
}

// Builds the four children and wires them to the slider. The edit field starts hidden and later
// takes the button's place through setEditMode.
void SliderInputControl::initialize()
{
    decrement = std::make_unique<RepeatClickButtonControl>(*this, 0, 0, 1, 1, &Glyph::minus);
    increment = std::make_unique<RepeatClickButtonControl>(*this, 0, 0, 1, 1, &Glyph::plus);
    button = std::make_unique<SliderButton>(*this);
    edit = std::make_unique<SliderEdit>(*this);
    int h = 0;
    // The width of a long sample number; procMove uses it to decide whether there is room for the
    // step buttons.
    measure(L"-999999.000", editFont(), valueFieldWidth, h);
    edit->visible = false;
    edit->centerHorizontally = edit->centerVertically = true;
    edit->inputFilter = plainFilter;
    // Typed text changes the value at once, with no extra step added.
    edit->onChange = [this](EditControl& field) { setValueFromText(field.text, 0); };
    // Adds in 64 bits before clamping, so a step at the end of the 32-bit range cannot overflow.
    // At a limit nothing is reported.
    auto step = [this](int delta) {
        int32_t next = clampUnits(int64_t(value) + delta);
        if (next != value) {
            value = next;
            applyValue();
        }
    };
    decrement->onClick = [step](ButtonControl&) { step(-1); };
    increment->onClick = [step](ButtonControl&) { step(1); };
    for (RepeatClickButtonControl* b : { decrement.get(), increment.get() }) {
        // Holding a button repeats its click, but the begin and end calls surround the whole hold,
        // so the owner sees one change.
        b->onPress = [this](RepeatClickButtonControl&) { beginChange(); };
        b->onPressEnd = [this](RepeatClickButtonControl&) { endChange(); };
    }
    // Needs all four children, so it stays at the end.
    procMove();
}

// Takes 64 bits so callers can add steps first. If maximum is below minimum, the result is
// minimum, which also keeps the clamp bounds in order.
int32_t SliderInputControl::clampUnits(int64_t units) const
{
    return int32_t(std::clamp<int64_t>(units, minimum, std::max(minimum, maximum)));
}

void SliderInputControl::setExpressionInput(bool on)
{
    expressionInput = on;
    edit->inputFilter = on ? expressionFilter : plainFilter;
}

// Call this before setRange, which maps its limits with these functions and replaces its own step
// with this one. The bool is true for the upper end of a range and false for the lower.
void SliderInputControl::setValueMapping(
    std::function<double(double, bool)> to, std::function<double(double, bool)> from, double step)
{
    toInternal = std::move(to);
    fromInternal = std::move(from);
    mappingStep = step;
    valueMappingSet = true;
}

// Values are held as whole units of one step. With step 0.01, range 0 to 10 and default 1.5, the
// units are 0, 1000 and 150, unitsPerOne is 100 and decimals is 2. step must be above zero.
void SliderInputControl::setRange(double defaultIn, double minimumIn, double maximumIn, double step)
{
    double d = defaultIn;
    double lo = minimumIn;
    double hi = maximumIn;
    if (valueMappingSet) {
        d = toInternal(d, false);
        lo = toInternal(lo, false);
        hi = toInternal(hi, true);
        step = mappingStep;
    }
    defaultValue = nearestUnits(d / step);
    minimum = nearestUnits(lo / step);
    maximum = nearestUnits(hi / step);
    unitsPerOne = std::max(1, nearestUnits(1.0 / step));
    decimals = int32_t(std::log10(double(unitsPerOne)));
    // Passes the unmapped default because setValue applies the mapping itself.
    setValue(defaultIn);
    updateDragRatio();
}

// Sets the value from the owner's side: it refreshes the text but neither paints nor calls
// onValueChange, so an owner can call it from its own handler without a loop.
void SliderInputControl::setValue(double v)
{
    // A slider with only an end mark stands for a range's upper end and is mapped that way;
    // getValue must pass the same flag to undo it.
    if (valueMappingSet)
        v = toInternal(v, endMark && !startMark);
    int32_t units = clampUnits(nearestUnits(double(unitsPerOne) * v));
    if (units == value)
        return;
    value = units;
    formatValueText();
    copyTextToEdit();
}

double SliderInputControl::getValue() const
{
    double v = double(value) / double(unitsPerOne);
    return valueMappingSet ? fromInternal(v, endMark && !startMark) : v;
}

// Places the decimal point by text, without floating point. With two decimals, -5 becomes 5, then
// 005, then 0.05 and finally -0.05.
void SliderInputControl::formatValueText()
{
    // Zero with a replacement text leaves valueText empty: the button draws zeroText instead, and
    // the edit field opens blank.
    if (value == 0 && !zeroText.empty()) {
        valueText.clear();
        return;
    }
    // Widened first because the smallest 32-bit value has no positive counterpart.
    std::wstring digits = std::to_wstring(std::abs(int64_t(value)));
    if (decimals > 0) {
        if (int(digits.size()) < decimals + 1)
            digits.insert(0, size_t(decimals + 1) - digits.size(), L'0');
        digits.insert(digits.size() - size_t(decimals), 1, L'.');
    }
    valueText = value < 0 ? L"-" + digits : digits;
}

void SliderInputControl::copyTextToEdit()
{
    edit->text = valueText;
    edit->updateTextLayout();
    edit->updateScroll();
}

// Call after storing a new value. It refreshes text and picture before telling the owner. Typing
// does not come through here, as that would rewrite the field under the user's caret.
void SliderInputControl::applyValue()
{
    formatValueText();
    copyTextToEdit();
    edit->procPaint();
    button->procPaint();
    if (onValueChange)
        onValueChange(*this);
}

// Repeated calls join the change already open, so each keystroke may call this. The flag is set
// before the callback so that a nested call returns at once.
void SliderInputControl::beginChange()
{
    if (changeInProgress)
        return;
    changeInProgress = true;
    if (onChangeBegin)
        onChangeBegin(*this);
}

void SliderInputControl::endChange()
{
    if (!changeInProgress)
        return;
    changeInProgress = false;
    if (onChangeEnd)
        onChangeEnd(*this);
}

// Works out how many units one pixel of drag is worth. Mode 1 spreads the range over the screen's
// width, mode 0 gives a whole 1.0 per pixel, and other modes use the button's width. With 0 to
// 1000 units on a 1920-pixel screen a pixel is worth about 0.52 units.
void SliderInputControl::updateDragRatio()
{
    double range = double(maximum) - double(minimum);
    double divisor = std::max(button ? button->visibleRect.w : 0, 1);
    int mode = setting("SliderMoveMode", 1);
    if (mode == 1) {
        divisor = std::max(Platform::Os::SystemMetrics::current()->screenWidth(), 1);
    } else if (mode == 0) {
        range = unitsPerOne;
        divisor = 1;
    }
    // At most 10.0 in value per pixel before the user's percentage. The floor of 0.05 means 20
    // pixels move at least one unit even on a tiny range.
    double ratio = std::min(range / divisor, 10.0 * unitsPerOne);
    ratio = std::max(0.05, ratio * setting("SliderMoveRatio", 100) / 100.0);
    dragRatio = float(ratio);
    // Nice steps: halve an even member, take 2/5 of an odd one.
    auto niceStep = [this](double limit) {
        // Shrinks from one whole value until the step is no larger than the limit: with 100 units
        // and a limit of 20 it goes 100, 50, 25, 10. The result is at least 1, so procDrag can
        // divide by it.
        int32_t candidate = unitsPerOne;
        while (candidate > 1 && candidate > limit)
            candidate = candidate % 2 == 0 ? candidate / 2 : candidate * 2 / 5;
        return std::max(candidate, 1);
    };
    dragStep = niceStep(ratio);
    slowDragStep = niceStep(ratio / 10.0);
}

// Gives no value when the text cannot be read. The calculator is tried only if expressions are
// allowed and the text holds an operator, sign or point; when it has no answer, plain number
// reading follows.
std::optional<double> SliderInputControl::executeCalc(const std::wstring& text) const
{
    if (expressionInput && calculator() && std::regex_search(text, std::wregex(L"[+\\-.*/%^()]"))) {
        if (std::optional<double> result = calculator()(System::toNarrow(text))) {
            // A result such as 0/0 or 1/0 is no value: the earlier value stays.
            if (!std::isfinite(*result))
                return std::nullopt;
            return result;
        }
    }
    try {
        // Reads the leading number and ignores the rest, so a half-typed 12/ that the calculator
        // rejects still counts as 12.
        double parsed = std::stod(text);
        if (!std::isfinite(parsed))
            return std::nullopt;
        return parsed;
    } catch (const std::invalid_argument&) {
    } catch (const std::out_of_range&) {
    }
    return std::nullopt;
}

// Serves both typing and the wheel. Empty text means the default, and unreadable text keeps the
// current value. The number is taken in the same form as valueText, without the value mapping. The
// change opened here stays open until setEditMode closes it.
void SliderInputControl::setValueFromText(const std::wstring& text, int delta)
{
    beginChange();
    std::optional<double> x = executeCalc(text);
    int32_t next = value;
    if (x) {
        const double units = double(unitsPerOne) * *x;
        // With 100 units per 1.0, 1.239 becomes 123 when truncated and 124 otherwise. delta is
        // added in whole units before clamping.
        next = clampUnits(int64_t(nearestUnits(typedValuesTruncated ? std::trunc(units) : units)) + delta);
    } else if (text.empty()) {
        next = clampUnits(defaultValue);
    }
    if (next != value) {
        value = next;
        formatValueText();
        if (onValueChange)
            onValueChange(*this);
    }
}

// Swaps the button and the edit field.
void SliderInputControl::setEditMode(bool on)
{
    // On the way in this closes the change begun by the mouse press, so typing forms its own; on
    // the way out it closes the typing.
    endChange();
    edit->standIn(*button, on, valueText);
    // Numbers are typed without the input method.
    if (on)
        mouseService->setImeAssociated(false);
}

void SliderInputControl::procMove()
{
    int h = fullRect.h;
    int side = h / 2;
    // buttonsHidden overrides everything. Otherwise the buttons appear if forced or if the number
    // fits between them: with a height of 24 and a field width of 80, from 104 pixels on.
    bool buttons = !buttonsHidden && (buttonsAlwaysShown || fullRect.w >= valueFieldWidth + 2 * side);
    decrement->visible = increment->visible = buttons && visible;
    if (buttons) {
        decrement->layoutX = 0, decrement->layoutY = 0, decrement->layoutW = side, decrement->layoutH = 0;
        // Negative places and sizes count from the far edge, so this button hugs the right side
        // and the middle part leaves room for both.
        increment->layoutX = -side, increment->layoutY = 0, increment->layoutW = side, increment->layoutH = 0;
        button->layoutX = edit->layoutX = side;
        button->layoutW = edit->layoutW = -side;
    } else {
        button->layoutX = edit->layoutX = 0;
        button->layoutW = edit->layoutW = 0;
    }
    button->layoutY = edit->layoutY = 0;
    button->layoutH = edit->layoutH = 0;
    for (Window::WindowControl* child :
        { static_cast<Window::WindowControl*>(decrement.get()), static_cast<Window::WindowControl*>(increment.get()),
            static_cast<Window::WindowControl*>(button.get()), static_cast<Window::WindowControl*>(edit.get()) })
        child->updateLayout();
    edit->updateScroll();
    // Must follow the children's layout, since it may read the button's new width.
    updateDragRatio();
}

void SliderInputControl::procPaint()
{
    if (!canPaint())
        return;
    auto scope = beginDraw();
    decrement->procPaint();
    increment->procPaint();
    button->procPaint();
    // Painted after the button because both occupy the same rectangle.
    edit->procPaint();
}

SliderInputControl::SliderButton::SliderButton(SliderInputControl& slider)
    : ButtonControl(slider, 0, 0, 0, 0)
    , slider_(slider)
{
}

void SliderInputControl::SliderButton::procMouseMove(int, int)
{
    if (!setting("SliderDirectMove", 0))
        mouseService->setCurrentCursor(sliderCursor);
}

// Shift means slow. With SliderDirectMove the pointer sets the value directly unless Shift is
// held; without it, Alt asks for that. Returns whether either mode changed, which tells procDrag
// to start from a new base.
bool SliderInputControl::SliderButton::updateModifiers()
{
    int held = KeyState::held();
    bool nowSlow = (held & KeyState::shift) != 0;
    bool nowAbsolute = setting("SliderDirectMove", 0) ? !nowSlow : (held & KeyState::alt) != 0;
    bool changed = nowSlow != slow || nowAbsolute != absolute;
    slow = nowSlow;
    absolute = nowAbsolute;
    return changed;
}

void SliderInputControl::SliderButton::procLButtonDown(int x, int y)
{
    // Opened before the value can move, so the jump in absolute mode already belongs to this
    // change.
    slider_.beginChange();
    mouseService->beginDrag(x, y, slider_.hidePointerWhileDragging ? Window::MouseCursor::hidden : dragCursor);
    valueAtPress = slider_.value;
    // Kept relative to the full rectangle, as setValueAtPointer expects.
    pressX = x + visibleRect.x - fullRect.x;
    rebase_ = 0;
    updateModifiers();
    if (absolute)
        setValueAtPointer(pressX);
    procPaint();
}

// Maps the button's width onto the range: with 0 to 1000 units and a width of 200, x = 50 gives
// 250. Positions beyond the edges are clamped to the limits.
void SliderInputControl::SliderButton::setValueAtPointer(int x)
{
    int64_t range = int64_t(slider_.maximum) - slider_.minimum;
    int32_t next = slider_.clampUnits(slider_.minimum + range * x / std::max(fullRect.w, 1));
    if (next != slider_.value) {
        slider_.value = next;
        slider_.applyValue();
    }
}

void SliderInputControl::SliderButton::procDrag(int dx, int)
{
    // When a modifier changes in mid-drag, the base moves to the present point and value. If Shift
    // goes down at 40 pixels, a later distance of 45 counts as 5, so the value does not jump.
    if (updateModifiers()) {
        pressX += dx - rebase_;
        rebase_ = dx;
        valueAtPress = slider_.value;
    }
    int x = dx - rebase_;
    if (absolute) {
        setValueAtPointer(pressX + x);
        return;
    }
    int64_t next = 0;
    if (slow) {
        next = int64_t(valueAtPress) + int64_t(x) * slider_.slowDragStep;
    } else {
        int64_t v = std::llround(double(x) * double(slider_.dragRatio));
        // Cuts the movement towards zero to a multiple of dragStep: with step 5, 17 becomes 15 and
        // -17 becomes -15. The steps count from the value at the press, which need not be a
        // multiple itself.
        next = int64_t(valueAtPress) + v - v % slider_.dragStep;
    }
    int32_t clamped = slider_.clampUnits(next);
    if (clamped != slider_.value) {
        slider_.value = clamped;
        slider_.applyValue();
    }
}

bool SliderInputControl::SliderButton::procDragKey(int key)
{
    if (key != Window::vkLeft && key != Window::vkRight)
        return false;
    int delta = key == Window::vkLeft ? -1 : 1;
    int32_t next = slider_.clampUnits(int64_t(slider_.value) + delta);
    if (next != slider_.value) {
        slider_.value = next;
        slider_.applyValue();
    }
    // The base moves along, or the next relative mouse move would undo the key's step.
    valueAtPress += delta;
    return true;
}

// A click without movement opens the edit field. In absolute mode a single click has already set
// the value, so a double click is needed.
void SliderInputControl::SliderButton::procLButtonUp(int, int)
{
    if (!mouseService->dragMoved() && (!absolute || mouseService->isDoubleClick()))
        slider_.setEditMode(true);
}

void SliderInputControl::SliderButton::procCaptureLost()
{
    // Closes the change on whichever path the drag ends; if setEditMode has already closed it,
    // this does nothing.
    slider_.endChange();
    procPaint();
}

void SliderInputControl::SliderButton::procPaint()
{
    auto painter = beginValueDraw();
    if (!painter)
        return;
    const Window::MouseRect& r = fullRect;
    const std::wstring& shown = slider_.value == 0 && !slider_.zeroText.empty() ? slider_.zeroText : slider_.valueText;
    if (pressed || hover) {
        painter->fillRect(
            r.x, r.y, r.w, r.h, color(pressed ? StyleBrushList::ButtonBodySelect : StyleBrushList::ButtonBodyHover));
        // The bar is 4 pixels wide and travels the remaining width: at the middle of the range on
        // a 104-pixel button it starts at 50. An empty range is skipped, as it would divide by
        // zero.
        if (slider_.positionBar && slider_.maximum > slider_.minimum && r.w >= 9) {
            int x = int(std::lround(
                double(slider_.value - slider_.minimum) * (r.w - 4) / double(slider_.maximum - slider_.minimum)));
            painter->fillRect(r.x + x, r.y, 4, r.h, color(StyleBrushList::SliderCursor));
        }
    } else {
        painter->fillRect(r.x, r.y, r.w, r.h, color(StyleBrushList::ButtonBody));
        if (r.w > 8) {
            uint32_t border = color(StyleBrushList::Border);
            if (slider_.startMark) {
                painter->fillRect(r.x, r.y, 2, r.h, border);
                painter->fillRect(r.x + 3, r.y, 1, r.h, border);
            }
            if (slider_.endMark) {
                painter->fillRect(r.x + r.w - 4, r.y, 1, r.h, border);
                painter->fillRect(r.x + r.w - 2, r.y, 2, r.h, border);
            }
        }
    }
    drawCentredText(*painter, shown, slider_.editFont());
}

// Hands the field a way back to the slider, so leaving or entering it goes through setEditMode and
// closes the open change.
SliderInputControl::SliderEdit::SliderEdit(SliderInputControl& slider)
    : EntryEditControl(
        slider, [&slider](bool on) { slider.setEditMode(on); }, true)
    , slider_(slider)
{
}

// Starts from the text as typed, so unfinished input counts, then moves one unit: 1.50 with two
// decimals becomes 1.49 or 1.51.
void SliderInputControl::SliderEdit::procWheel(int, int, int delta)
{
    slider_.setValueFromText(text, delta > 0 ? -1 : 1);
    // setValueFromText leaves the field alone, so the new number is copied back here.
    text = slider_.valueText;
    updateTextLayout();
    updateScroll();
    procPaint();
}

} // namespace Control
