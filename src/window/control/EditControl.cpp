// Text field editing, layout arithmetic, selection, clipboard, IME and drawing. The
// layout is rebuilt after every change; fields are meant for short texts.
#include "window/control/EditControl.h"

#include <algorithm>
#include <cmath>
#include <regex>

#include "foundation/Clipboard.h"
#include "foundation/Timer.h"
#include "platform/gui/Surface.h"
#include "platform/os/SystemMetrics.h"
#include "window/PopupMenu.h"
#include "window/StyleBrushList.h"
#include "window/VirtualKeys.h"
#include "window/WindowMouseService.h"
#include "window/control/EditScrollBarControl.h"
#include "window/control/KeyState.h"

namespace Control {

using Window::StyleBrushList;

namespace {

// Holds an editable text with its caret, anchor and selection, and turns keys, mouse, clipboard
// and IME input into changes of them. A change to the text is followed by updateTextLayout, which
// refreshes the length, line starts and sizes that hit tests, scrolling and painting read. Edits
// then finish in afterEdit, which drops the selection, scrolls, repaints and reports onChange;
// caret keys finish through followCaret instead. Positions count wchar_t units, and a selection is
// cleared by setting both its ends to 0.
const Window::MouseCursor iBeam { Window::MouseCursor::Shape::iBeam };

bool isDelimiter(wchar_t c)
{
    // The full stop and the underscore are not in the list, so "3.14" and "a_b" each count as one
    // word.
    static const std::wstring delimiters = L" ,(){}[]=+-/*<>#|\"\n\t";
    return delimiters.find(c) != std::wstring::npos;
}

// A UTF-16 pair is a high unit followed by a low one; caret moves and deletions use these tests to
// keep the two together.
bool isLowSurrogate(wchar_t c) { return c >= 0xDC00 && c <= 0xDFFF; }
bool isHighSurrogate(wchar_t c) { return c >= 0xD800 && c <= 0xDBFF; }

} // namespace

EditControl::EditControl(Window::WindowControl& parent)
    : WindowControlRenderTarget(parent, 0, 0, 0, 0)
    , backgroundBrush(StyleBrushList::Background)
{
    initialize();
}

EditControl::EditControl(Window::WindowControl& parent, int x, int w)
    : WindowControlRenderTarget(parent, x, 0, w, 0)
    , backgroundBrush(StyleBrushList::Background)
{
    initialize();
}

EditControl::EditControl(Window::LayoutVector& area, int x, int y, int w, int h)
    : WindowControlRenderTarget(area, x, y, w, h)
    , backgroundBrush(StyleBrushList::Background)
{
    initialize();
}

// The blink callback holds this, so the timer has to be cleared before the field goes.
EditControl::~EditControl() { stopCaret(); }

void EditControl::initialize()
{
    // The scroll step reads the line height and text size, so the layout comes first.
    updateTextLayout();
    updateScroll();
}

void EditControl::setText(const std::wstring& value)
{
    // onChange is not run for a text set from here. The caret keeps its index, clamped to the new
    // length by the layout.
    text = value;
    updateTextLayout();
    updateScroll();
    procPaint();
}

int EditControl::viewWidth() const { return visibleRect.w > 2 * margin ? visibleRect.w - 2 * margin : 0; }
int EditControl::viewHeight() const { return visibleRect.h > 2 * margin ? visibleRect.h - 2 * margin : 0; }

void EditControl::updateTextLayout()
{
    // The pair is tried before the single return, so "\r\n" becomes one line feed and not two.
    // Everything below relies on '\n' being the only line break.
    if (text.find(L'\r') != std::wstring::npos)
        text = std::regex_replace(text, std::wregex(L"(\r\n|\r)"), L"\n");
    length = int(text.size());
    caret = std::clamp(caret, 0, length);
    // A selection reaching past the new end is dropped whole, not shortened. The caret is clamped
    // first because the anchor copies it.
    if (hasSelection() && selectionEnd > length) {
        anchor = caret;
        selectionStart = selectionEnd = 0;
    }
    // The list has at least one entry: an empty text gives {0}, and "ab\ncd\n" gives {0, 3, 6},
    // where the last line is empty.
    lineStarts_.assign(1, 0);
    for (int i = 0; i < length; ++i)
        if (text[size_t(i)] == L'\n')
            lineStarts_.push_back(i + 1);
    int w = 0;
    int h = 0;
    measure(L"Ag", editFont(), w, h);
    // Measured from a fixed sample, so an empty field has a height too; the minimum of 1 keeps
    // getTextPosition from dividing by zero.
    lineHeight_ = std::max(h, 1);
    textWidth = 0;
    for (size_t line = 0; line < lineStarts_.size(); ++line)
        textWidth = std::max(textWidth, xInLine(int(line), lineEnd(lineStarts_[line])));
    textHeight = int(lineStarts_.size()) * lineHeight_;
}

int EditControl::lineOf(int position) const
{
    auto found = std::upper_bound(lineStarts_.begin(), lineStarts_.end(), position);
    return int(found - lineStarts_.begin()) - 1;
}

int EditControl::xInLine(int line, int position) const
{
    int start = lineStarts_[size_t(line)];
    if (position <= start)
        return 0;
    int w = 0;
    int h = 0;
    measure(text.substr(size_t(start), size_t(position - start)), editFont(), w, h);
    return w;
}

int EditControl::positionInLine(int line, int x, bool& trailing) const
{
    int start = lineStarts_[size_t(line)];
    int end = lineEnd(start);
    trailing = false;
    int previous = 0;
    // Measures ever longer prefixes until one passes x. For a character from 10 to 20, x = 14 hits
    // its leading half and x = 15 its trailing half; the caller decides whether trailing moves the
    // caret on.
    for (int p = start; p < end; ++p) {
        int next = xInLine(line, p + 1);
        if (x < next) {
            trailing = x >= (previous + next) / 2;
            return p;
        }
        previous = next;
    }
    // Past the end of the line: a trailing hit on its last character.
    if (end > start) {
        trailing = true;
        return end - 1;
    }
    return start;
}

EditControl::Box EditControl::caretBox(int position) const
{
    int line = lineOf(std::clamp(position, 0, length));
    // In text coordinates, before scroll and margin are applied; callers add those themselves.
    return { xInLine(line, position), line * lineHeight_, 0, lineHeight_ };
}

int EditControl::getTextPosition(int x, int y) const
{
    // Undoes the offset used for painting: with scrollX 30 and a margin of 4, x = 10 is text x 36.
    // Points above or below the text fall on its first or last line.
    int tx = x + scrollX - margin;
    int ty = y + scrollY - margin;
    int line = std::clamp(ty < 0 ? 0 : ty / lineHeight_, 0, int(lineStarts_.size()) - 1);
    bool trailing = false;
    int position = positionInLine(line, tx, trailing);
    if (trailing && position < length)
        ++position;
    return position;
}

void EditControl::setCaret(int position)
{
    caret = std::clamp(position, 0, length);
    // A position between the halves of a pair moves forward past the low one.
    if (caret < length && isLowSurrogate(text[size_t(caret)]))
        ++caret;
}

int EditControl::lineStart(int position) const
{
    if (position <= 0)
        return 0;
    // The search starts one unit before the position, so a caret on a line feed still belongs to
    // the line it ends: in "ab\ncd", position 2 gives 0 and position 3 gives 3.
    size_t found = text.rfind(L'\n', size_t(std::min(position, length) - 1));
    return found == std::wstring::npos ? 0 : int(found) + 1;
}

int EditControl::lineEnd(int position) const
{
    size_t found = text.find(L'\n', size_t(std::clamp(position, 0, length)));
    return found == std::wstring::npos ? length : int(found);
}

void EditControl::selectWordAt(int position)
{
    int start = 0;
    // The unit before the position is looked at first, so a caret just behind a word selects that
    // word. In "foo, bar", position 6 gives 5 to 8 and position 3 gives 0 to 3.
    for (int i = position - 1; i >= 0; --i)
        if (isDelimiter(text[size_t(i)])) {
            start = i + 1;
            break;
        }
    int end = length;
    for (int i = std::max(position, 0); i < length; ++i)
        if (isDelimiter(text[size_t(i)])) {
            end = i;
            break;
        }
    if (position >= length)
        end = length;
    // The word was already selected by the click before: take the line.
    if (start == selectionStart && end == selectionEnd) {
        start = lineStart(position);
        end = lineEnd(position);
    }
    selectionStart = start;
    selectionEnd = end;
    anchor = start;
    caret = end;
}

void EditControl::clampScroll(int& sx, int& sy) const
{
    int vw = viewWidth();
    int vh = viewHeight();
    int mx = std::min(visibleRect.w / 4, 2 * lineHeight_);
    int my = std::min(visibleRect.h / 4, lineHeight_);
    // Scrolling may go half the side margin beyond the text, and no further.
    sx = std::max(0, std::min(sx, std::max(0, textWidth + mx / 2 - vw)));
    sy = std::max(0, std::min(sy, std::max(0, textHeight + my / 2 - vh)));
    // Centring works through a negative scroll: a text of 40 in a view of 100 gives -30, which
    // paints it 30 pixels to the right.
    if (centerHorizontally && textWidth + mx / 2 < vw)
        sx = (textWidth - vw) / 2;
    if (centerVertically && textHeight + my / 2 < vh)
        sy = (textHeight - vh) / 2;
}

void EditControl::updateScroll()
{
    int vw = viewWidth();
    int vh = viewHeight();
    int mx = std::min(visibleRect.w / 4, 2 * lineHeight_);
    int my = std::min(visibleRect.h / 4, lineHeight_);
    Box box = caretBox(caret);
    // Scrolls only as far as the caret needs. With mx 20, a view of 100 and the caret at 150,
    // scrollX rises to 70; a caret back at 40 then pulls it down to 20.
    scrollX = std::max(scrollX, box.left + box.width + mx - vw);
    scrollX = std::max(0, std::min(scrollX, box.left - mx));
    scrollY = std::max(scrollY, box.top + box.height + my - vh);
    scrollY = std::max(0, std::min(scrollY, box.top - my));
    if (centerHorizontally && textWidth + mx / 2 < vw)
        scrollX = (textWidth - vw) / 2;
    if (centerVertically && textHeight + my / 2 < vh)
        scrollY = (textHeight - vh) / 2;
    // The limit is never negative, so a centred field passes through unchanged; it cuts the scroll
    // left over when a text gets shorter.
    scrollX = std::min(scrollX, std::max(0, textWidth + mx / 2 - vw));
    scrollY = std::min(scrollY, std::max(0, textHeight + my / 2 - vh));
    if (onScroll)
        onScroll(*this);
}

void EditControl::autoScroll(int x, int y)
{
    int sx = scrollX;
    int sy = scrollY;
    // Speed grows with the distance outside the field: x = -20 scrolls by -5. The dead zone of 3
    // pixels means that a step, once taken, is at least one pixel.
    if (x < -3)
        sx += x / 4;
    else if (x >= fullRect.w + 4)
        sx += (x - fullRect.w) / 4;
    if (y < -3)
        sy += y / 4;
    else if (y >= fullRect.h + 4)
        sy += (y - fullRect.h) / 4;
    clampScroll(sx, sy);
    if (sx != scrollX || sy != scrollY) {
        scrollX = sx;
        scrollY = sy;
        if (onScroll)
            onScroll(*this);
    }
}

void EditControl::showCaret()
{
    // Each call starts the blink again with the caret on, so it stays visible while the user types
    // or moves it.
    caretPhase = true;
    unsigned blink = unsigned(std::max(1, Platform::Os::SystemMetrics::current()->caretBlinkTime()));
    try {
        System::Timer::set(caretTimer_, blink, [this] {
            caretPhase = !caretPhase;
            drawCursor(caretPhase);
        });
    } catch (const std::exception&) {
        // Without a main loop (plain tests) the caret simply stays on.
        caretTimer_ = 0;
    }
}

void EditControl::stopCaret()
{
    if (caretTimer_)
        System::Timer::clear(caretTimer_);
}

void EditControl::takeFocus()
{
    // The wheel and the right button work only while the field has the focus; procKillFocus turns
    // both off again.
    if (scrollBar)
        wheelEnabled = true;
    if (contextMenuFlag)
        rightButtonEnabled = true;
    if (mouseService->focusMouse() != this)
        mouseService->takeFocus(*this);
    mouseService->setImeAssociated(true);
}

void EditControl::procMouseMove(int, int)
{
    if (focused)
        mouseService->setCurrentCursor(iBeam);
}

void EditControl::followCaret(bool extend)
{
    if (extend) {
        // The anchor stays put while the caret moves around it: anchor 5 with the caret at 2
        // selects 2 to 5, with the caret at 8 it selects 5 to 8.
        anchor = std::min(anchor, length);
        selectionStart = std::min(anchor, caret);
        selectionEnd = std::max(anchor, caret);
    } else {
        anchor = caret;
        selectionStart = selectionEnd = 0;
    }
}

void EditControl::selectForEntry()
{
    // With everything selected, the first character typed replaces the whole text. Nothing is
    // painted here.
    selectionStart = 0;
    selectionEnd = length;
    anchor = 0;
    caret = length;
    updateScroll();
}

bool EditControl::endEntryKey(int key)
{
    // Return and Escape both just end the entry: the text is not restored for either, and the key
    // counts as taken even when the field had no focus.
    if (key != Window::vkReturn && key != Window::vkEscape)
        return false;
    if (mouseService->focusMouse() == this)
        mouseService->killFocus(nullptr);
    return true;
}

void EditControl::procLButtonDown(int x, int y)
{
    showCaret();
    takeFocus();
    mouseService->beginDrag(0, 0, iBeam);
    setCaret(getTextPosition(x, y));
    if (mouseService->isDoubleClick()) {
        selectWordAt(caret);
    } else {
        // With Shift held, the selection runs from the anchor of the earlier caret to the clicked
        // place.
        followCaret(KeyState::isHeld(KeyState::shift));
    }
    updateImePosition();
    procPaint();
}

void EditControl::procDrag(int x, int y)
{
    // Takes the raw coordinates, since the distance outside the field sets the scroll speed. Only
    // then are they clamped, and the hit test below uses the new scroll.
    autoScroll(x, y);
    x = std::clamp(x, 0, fullRect.w);
    y = std::clamp(y, 0, fullRect.h);
    setCaret(std::min(getTextPosition(x, y), length));
    followCaret(true);
    procPaint();
}

void EditControl::procRButtonDown(int, int)
{
    // The caret and the selection are left alone, so the menu acts on what was selected before the
    // press.
    pressed = true;
    mouseService->setDragMoved();
    showContextMenu();
}

void EditControl::showContextMenu()
{
    Window::PopupMenu menu;
    buildContextMenu(menu);
    menu.show();
}

void EditControl::buildContextMenu(Window::BaseMenu& menu)
{
    // The menu entries send the control codes that procChar handles for the keyboard, so both ways
    // of editing share one path.
    auto item = [&](const wchar_t* label, char16_t code) { menu.insertItem(label, [this, code] { procChar(code); }); };
    if (hasSelection()) {
        item(L"切り取り", 24);
        item(L"コピー", 3);
    }
    item(L"貼り付け", 22);
    if (!hasSelection())
        item(L"すべてを選択", 1);
    else
        item(L"削除", 127);
}

void EditControl::procWheel(int x, int y, int delta)
{
    // The point is moved from the field's coordinates to the scroll bar's; without a scroll bar
    // the wheel does nothing.
    if (scrollBar)
        scrollBar->procWheel(
            x + visibleRect.x - scrollBar->visibleRect.x, y + visibleRect.y - scrollBar->visibleRect.y, delta);
}

void EditControl::editCursorUp(int lines) { moveCaretToLine(lineOf(caret) - lines); }

void EditControl::editCursorDown(int lines) { moveCaretToLine(lineOf(caret) + lines); }

void EditControl::moveCaretToLine(int line)
{
    if (line < 0 || line >= int(lineStarts_.size()))
        return;
    bool trailing = false;
    // The column is matched by pixel position, not by character count. It is taken from the
    // current caret at each step, so crossing a short line loses the earlier column.
    int position = positionInLine(line, caretBox(caret).left, trailing);
    if (trailing && position < length && text[size_t(position)] != L'\n')
        ++position;
    setCaret(position);
}

bool EditControl::procKeyDown(int key)
{
    // The owner's handler goes first and can keep a key from the field.
    if (onKey && onKey(key))
        return true;
    bool ctrlHeld = KeyState::isHeld(KeyState::ctrl);
    bool shiftHeld = KeyState::isHeld(KeyState::shift);
    switch (key) {
    case Window::vkPrior:
    case Window::vkNext: {
        int lines = std::max(1, viewHeight() / std::max(lineHeight_, 1));
        if (key == Window::vkPrior)
            editCursorUp(lines);
        else
            editCursorDown(lines);
        break;
    }
    case Window::vkEnd:
        caret = ctrlHeld ? length : lineEnd(caret);
        break;
    case Window::vkHome:
        caret = ctrlHeld ? 0 : lineStart(caret);
        break;
    case Window::vkLeft:
        caret = std::max(0, caret - 1);
        // Landing on the low half of a pair means one more step, so the caret passes the whole
        // character.
        if (caret > 0 && isLowSurrogate(text[size_t(caret)]))
            --caret;
        break;
    case Window::vkRight:
        caret = std::min(length, caret + 1);
        if (caret < length && isLowSurrogate(text[size_t(caret)]))
            ++caret;
        break;
    case Window::vkUp:
        editCursorUp(1);
        break;
    case Window::vkDown:
        editCursorDown(1);
        break;
    case Window::vkInsert:
        // Insert and Delete return straight from procChar; the caret steps after the switch would
        // drop the selection that a copy has to keep.
        if (ctrlHeld)
            return procChar(3);
        if (shiftHeld)
            return procChar(22);
        return false;
    case Window::vkDelete:
        // Shift+Delete cuts a selection, and without one deletes backwards like code 8.
        if (shiftHeld && !ctrlHeld)
            return procChar(hasSelection() ? 24 : 8);
        return procChar(127);
    default:
        return false;
    }
    // The order counts: the selection follows the moved caret, and the IME position is worked out
    // from the scroll that updateScroll has just set.
    followCaret(shiftHeld);
    showCaret();
    updateScroll();
    updateImePosition();
    procPaint();
    mouseService->setCurrentCursor(Window::MouseCursor::hidden);
    return true;
}

void EditControl::copySelection()
{
    if (hasSelection())
        System::Clipboard::setText(text.substr(size_t(selectionStart), size_t(selectionEnd - selectionStart)).c_str());
}

void EditControl::deleteSelection()
{
    if (hasSelection())
        deleteRange(selectionStart, selectionEnd);
    selectionStart = selectionEnd = 0;
}

bool EditControl::procChar(char16_t code)
{
    switch (code) {
    case 3:
        copySelection();
        return true;
    case 24:
        // The copy comes first, as the deletion clears the range it reads.
        copySelection();
        deleteSelection();
        afterEdit();
        return true;
    case 22: {
        std::wstring pasted;
        // The selected text is replaced only when the clipboard gives something; a failed or empty
        // read deletes nothing.
        if (System::Clipboard::getText(pasted) && !pasted.empty()) {
            deleteSelection();
            insertText(pasted);
        }
        afterEdit();
        return true;
    }
    case 1:
        // The caret and anchor stay where they were, so the view does not jump to the end of the
        // text.
        selectionStart = 0;
        selectionEnd = length;
        updateScroll();
        procPaint();
        mouseService->setCurrentCursor(Window::MouseCursor::hidden);
        return true;
    case 8:
        if (hasSelection()) {
            deleteSelection();
        } else if (caret > 0) {
            // A surrogate pair before the caret goes as two units, so half a character is never
            // left behind.
            int units
                = caret >= 2 && isHighSurrogate(text[size_t(caret - 2)]) && isLowSurrogate(text[size_t(caret - 1)]) ? 2
                                                                                                                    : 1;
            deleteRange(caret - units, caret);
        }
        afterEdit();
        return true;
    case 9:
        // Tab moves the focus only inside a focus group; elsewhere it leaves the switch and is
        // inserted like a character.
        if (focusGroup)
            return cycleFocus(KeyState::isHeld(KeyState::shift));
        break;
    case 13:
        // Return becomes a line feed, the only line break the layout knows, and passes the input
        // filter like other characters.
        code = 10;
        break;
    case 127:
        if (hasSelection()) {
            deleteSelection();
        } else if (KeyState::isHeld(KeyState::ctrl)) {
            // Ctrl+Delete clears up to the line feed but keeps it, so the next line is not joined
            // on.
            deleteRange(caret, lineEnd(caret));
        } else if (caret < length) {
            int units = caret + 1 < length && isHighSurrogate(text[size_t(caret)]) ? 2 : 1;
            deleteRange(caret, caret + units);
        }
        afterEdit();
        return true;
    default:
        // Other control codes are taken without changing the text.
        if (code < 32)
            return true;
        break;
    }
    deleteSelection();
    std::wstring one(1, wchar_t(code));
    if (!inputFilter || std::regex_search(one, std::wregex(inputFilter))) {
        text.insert(size_t(caret), one);
        // The layout refreshes length first, because setCaret clamps to it; at the end of the text
        // the caret would otherwise stay before the new character.
        updateTextLayout();
        setCaret(caret + 1);
    }
    afterEdit();
    return true;
}

void EditControl::procText(const std::wstring& value)
{
    // The committed text takes the place of the composition, which would otherwise still be
    // painted at the caret.
    preedit.clear();
    deleteSelection();
    insertText(value);
    afterEdit();
}

void EditControl::procImePreedit(const std::wstring& composition, int compositionCaret)
{
    // The composition stays out of text until procText commits it; only painting and the drawn
    // caret take account of it.
    preedit = composition;
    preeditCaret = std::clamp(compositionCaret, 0, int(composition.size()));
    procPaint();
}

void EditControl::insertText(const std::wstring& value)
{
    std::wstring s = value;
    if (inputFilter) {
        std::wregex pattern(inputFilter);
        std::wstring kept;
        // Keeps the matching pieces and joins them: the filter "[0-9]" turns "1a2" into "12".
        for (auto it = std::wsregex_iterator(s.begin(), s.end(), pattern); it != std::wsregex_iterator(); ++it)
            kept += it->str();
        s = kept;
    }
    if (s.empty())
        return;
    // Where the insertion ends once line breaks are normalised.
    std::wstring before = text.substr(0, size_t(caret)) + s;
    // Inserting "c\r\nd" after "ab" joins to 6 units and shrinks to 5, so the caret ends at 5.
    before = std::regex_replace(before, std::wregex(L"(\r\n|\r)"), L"\n");
    // A carriage return just before the caret pairs with a line feed after it only
    // inside the inserted text, so the count of the joined prefix is the new caret.
    text.insert(size_t(caret), s);
    updateTextLayout();
    caret = std::min(int(before.size()), length);
}

void EditControl::deleteRange(int from, int to)
{
    from = std::clamp(from, 0, length);
    to = std::clamp(to, from, length);
    if (from == to)
        return;
    // A caret behind the range moves back by its length, one inside it goes to its start: removing
    // 2 to 5 takes caret 8 to 5 and caret 4 to 2.
    if (caret > from)
        caret = std::max(from, caret - (to - from));
    text.erase(size_t(from), size_t(to - from));
    updateTextLayout();
}

void EditControl::afterEdit()
{
    anchor = caret;
    selectionStart = selectionEnd = 0;
    showCaret();
    updateScroll();
    updateImePosition();
    procPaint();
    mouseService->setCurrentCursor(Window::MouseCursor::hidden);
    // Runs after each editing command, even one that changed nothing, such as a backspace at the
    // start, so a handler may get the same text again.
    if (onChange)
        onChange(*this);
}

void EditControl::procKillFocus(Window::WindowMouse*)
{
    wheelEnabled = false;
    rightButtonEnabled = false;
    anchor = caret;
    selectionStart = selectionEnd = 0;
    // A composition not yet committed is dropped with the focus.
    preedit.clear();
    stopCaret();
    procPaint();
}

void EditControl::setFocus(bool focus)
{
    if (!focus) {
        if (mouseService->focusMouse() == this)
            mouseService->killFocus(nullptr);
        else
            procKillFocus(nullptr);
        return;
    }
    showCaret();
    takeFocus();
    updateImePosition();
    procPaint();
}

bool EditControl::procFocusIme(Window::ImeState&)
{
    mouseService->setImeAssociated(true);
    updateImePosition();
    return true;
}

void EditControl::updateImePosition()
{
    // Only the focused field with the IME on may place the input window, so a field changed in the
    // background does not move it.
    if (mouseService->focusMouse() != this || !mouseService->imeState().associated || !window)
        return;
    Box box = caretBox(caret);
    window->setImeCursor(
        visibleRect.x + box.left - scrollX + margin, visibleRect.y + box.top - scrollY + margin + 1, 1, box.height);
}

void EditControl::procHover()
{
    if (onHover)
        onHover();
}

void EditControl::paintText(Window::Painter& painter, int originX, int originY)
{
    const Window::TextFormat& font = editFont();
    uint32_t ink = color(StyleBrushList::Text);
    // Without a composition the value -1 lies before each line's start, so no line takes the
    // branch below.
    int composedAt = preedit.empty() ? -1 : caret;
    for (size_t line = 0; line < lineStarts_.size(); ++line) {
        int start = lineStarts_[line];
        int end = lineEnd(start);
        std::wstring shown = text.substr(size_t(start), size_t(end - start));
        int y = originY + int(line) * lineHeight_;
        // The line's end counts too, for a composition after its last character. The next line
        // starts one further on, so just one line matches.
        if (composedAt >= start && composedAt <= end) {
            // The composition is shown in place, underlined, between the text around it.
            int before = composedAt - start;
            int x0 = xInLine(int(line), composedAt);
            int pw = 0;
            int ph = 0;
            measure(preedit, font, pw, ph);
            painter.drawText(originX, y, x0, lineHeight_, shown.substr(0, size_t(before)), ink, font);
            painter.drawText(originX + x0, y, pw, lineHeight_, preedit, ink, font);
            painter.fillRect(originX + x0, y + lineHeight_ - 1, pw, 1, ink);
            // The text behind the caret moves right by the width of the composition.
            std::wstring rest = shown.substr(size_t(before));
            int rw = 0;
            int rh = 0;
            measure(rest, font, rw, rh);
            painter.drawText(originX + x0 + pw, y, rw + 1, lineHeight_, rest, ink, font);
        } else {
            int w = 0;
            int h = 0;
            measure(shown, font, w, h);
            painter.drawText(originX, y, w + 1, lineHeight_, shown, ink, font);
        }
    }
}

void EditControl::procPaint()
{
    auto painter = beginDraw();
    if (!painter)
        return;
    const Window::MouseRect& r = fullRect;
    painter->fillRect(visibleRect.x, visibleRect.y, visibleRect.w, visibleRect.h, color(backgroundBrush));
    painter->strokeRect(r.x, r.y, r.w, r.h, 2, color(focused ? StyleBrushList::BorderFocus : StyleBrushList::Border));
    {
        Window::MouseRect inner { r.x + margin, r.y + margin, std::max(0, r.w - 2 * margin),
            std::max(0, r.h - 2 * margin) };
        // This painter is limited to the inner rectangle, which keeps scrolled text and selection
        // off the border; it ends with the block.
        auto clipped = target()->beginDraw(inner);
        int ox = r.x - scrollX + margin;
        int oy = r.y - scrollY + margin;
        // The selection is filled before the text is drawn, so the characters stay on top of it.
        if (hasSelection()) {
            int first = lineOf(selectionStart);
            int last = lineOf(selectionEnd);
            for (int line = first; line <= last; ++line) {
                int from = std::max(selectionStart, lineStarts_[size_t(line)]);
                int to = std::min(selectionEnd, lineEnd(lineStarts_[size_t(line)]));
                int x0 = xInLine(line, from);
                int x1 = xInLine(line, to);
                // At least one pixel wide, so an empty line inside the selection still shows.
                clipped->fillRect(ox + x0, oy + line * lineHeight_, std::max(x1 - x0, 1), lineHeight_,
                    color(StyleBrushList::TextSelect));
            }
        }
        paintText(*clipped, ox, oy);
    }
    painter.reset();
    // Drawn on whatever the blink phase is; the next tick of the timer goes by caretPhase again.
    drawCursor(true);
}

void EditControl::drawCursor(bool on)
{
    if (!focused || !canPaint() || !target())
        return;
    Box box = caretBox(caret);
    int preeditX = 0;
    // While composing, the caret stands inside the composition, so the width of the part before it
    // is added.
    if (!preedit.empty()) {
        int ph = 0;
        measure(preedit.substr(0, size_t(preeditCaret)), editFont(), preeditX, ph);
    }
    Window::MouseRect strip { fullRect.x + box.left + preeditX - scrollX + margin,
        fullRect.y + box.top - scrollY + margin, 1, box.height };
    // The caret never draws outside the field's inner rectangle.
    int left = std::max(strip.x, visibleRect.x + margin);
    int top = std::max(strip.y, visibleRect.y + margin);
    int right = std::min(strip.x + strip.w, visibleRect.x + visibleRect.w - margin);
    int bottom = std::min(strip.y + strip.h, visibleRect.y + visibleRect.h - margin);
    // A caret scrolled out of view leaves an empty strip, and nothing is drawn.
    if (right <= left || bottom <= top)
        return;
    strip = { left, top, right - left, bottom - top };
    auto painter = target()->beginDraw(strip);
    if (on) {
        painter->fillRect(strip.x, strip.y, strip.w, strip.h, color(StyleBrushList::Text));
    } else {
        // Only the caret's strip is redrawn: the character under it comes back.
        painter->fillRect(strip.x, strip.y, strip.w, strip.h, color(backgroundBrush));
        paintText(*painter, fullRect.x - scrollX + margin, fullRect.y - scrollY + margin);
    }
}

} // namespace Control
