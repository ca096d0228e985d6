// The input router. Receivers are plain pointers that unregister themselves, so every
// role is cleared in removeMouse before a receiver goes.
#include "window/WindowMouseService.h"

#include "window/DropRecord.h"
#include "window/VirtualKeys.h"

#include <algorithm>
#include <cstdlib>

namespace Window {

// Turns input records from the toolkit windows into calls on the registered receivers.
// dispatchMessage picks a handler by the record's kind: pointer records go to the capture holder
// or to the receiver a hit test finds, keys and text to the focus or the host's shortcuts. A press
// moves the capture to its receiver, which may start a drag; later moves become drag calls and the
// release ends the capture. A successful search closes a guard that makes further searches answer
// null until the record is done, so a handler that needs a second search has to open it first.
const MouseCursor MouseCursor::arrow { MouseCursor::Shape::arrow };
const MouseCursor MouseCursor::hidden { MouseCursor::Shape::none };
const MouseCursor MouseCursor::wait { MouseCursor::Shape::wait };
const MouseCursor MouseCursor::sizeWE { MouseCursor::Shape::sizeWE };
const MouseCursor MouseCursor::sizeNS { MouseCursor::Shape::sizeNS };
const MouseCursor MouseCursor::sizeAll { MouseCursor::Shape::sizeAll };
const MouseCursor MouseCursor::exchangeWE { MouseCursor::Shape::exchangeWE };
const MouseCursor MouseCursor::exchangeNS { MouseCursor::Shape::exchangeNS };
const MouseCursor MouseCursor::leftRight { MouseCursor::Shape::leftRight };
const MouseCursor MouseCursor::smallCross { MouseCursor::Shape::smallCross };

namespace {

// Clears the hand-out guard when the dispatcher is done with a record.
struct GuardRelease {
    WindowMouseService& service;
    ~GuardRelease() { service.releaseGuard(); }
};

} // namespace

WindowMouseService& WindowMouseService::instance()
{
    static WindowMouseService service;
    return service;
}

void WindowMouseService::setSettings(Settings settings)
{
    // Thresholds below 2 would start a drag on any jitter.
    settings.dragWidth = std::max(settings.dragWidth, 1);
    settings.dragHeight = std::max(settings.dragHeight, 1);
    settings_ = std::move(settings);
}

// Forgets roles, press history and tracked positions without calling a receiver or the host.
// Registered receivers and the list of tracked ones stay.
void WindowMouseService::reset()
{
    focus_ = capture_ = hover_ = drop_ = keyHold_ = colorPick_ = nullptr;
    lastWheelMouse_ = lastLeftPressMouse_ = nullptr;
    ime_ = {};
    keyHoldKey_ = 0;
    dragging_ = moved_ = doubleClick_ = rightPressTookFocus_ = systemKeyResult_ = guard_ = false;
    lastPressKind_ = Record::Kind::mouseMove;
    lastPressTick_ = lastWheelTick_ = 0;
    lastPressPos_.reset();
    lastMovePos_.reset();
    for (TrackedPointer& tracked : tracked_)
        tracked.last.reset();
    defaultCursor_ = currentCursor_ = &MouseCursor::arrow;
    displayedCursor_ = nullptr;
    ime_ = ImeState {};
}

void WindowMouseService::addMouse(WindowMouse* receiver) { receivers_.push_back(receiver); }

// Only compares addresses and never reads through the pointer, so an address whose object is
// already gone may be asked about.
bool WindowMouseService::isReceiver(const void* address) const
{
    return std::any_of(receivers_.begin(), receivers_.end(),
        [address](const WindowMouse* receiver) { return static_cast<const void*>(receiver) == address; });
}

// Called from the WindowMouse destructor, when the derived part is already gone, so the roles are
// cleared without telling the receiver.
void WindowMouseService::removeMouse(WindowMouse* receiver)
{
    auto found = std::find(receivers_.begin(), receivers_.end(), receiver);
    if (found != receivers_.end()) {
        *found = receivers_.back();
        receivers_.pop_back();
    }
    for (WindowMouse** role :
        { &focus_, &capture_, &hover_, &drop_, &keyHold_, &colorPick_, &lastWheelMouse_, &lastLeftPressMouse_ })
        if (*role == receiver)
            *role = nullptr;
    std::erase_if(tracked_, [receiver](const TrackedPointer& tracked) { return tracked.receiver == receiver; });
}

void WindowMouseService::trackPointer(WindowMouse& receiver)
{
    if (std::none_of(tracked_.begin(), tracked_.end(),
            [&receiver](const TrackedPointer& tracked) { return tracked.receiver == &receiver; }))
        tracked_.push_back({ &receiver, std::nullopt });
}

// Window coordinates of the last move inside the receiver's rectangle; empty when it is not
// tracked or the pointer has not been over it yet.
std::optional<std::pair<int, int>> WindowMouseService::lastPointerOver(const WindowMouse& receiver) const
{
    for (const TrackedPointer& tracked : tracked_)
        if (tracked.receiver == &receiver)
            return tracked.last;
    return std::nullopt;
}

WindowMouse* WindowMouseService::findMouse(Platform::Gui::Surface* window, int x, int y)
{
    return findMouseIf(window, x, y, nullptr);
}

// Answers the receiver for a point and closes the guard. Among matches the highest zOrder wins; on
// a tie the one whose centre is nearest, counted as horizontal plus vertical distance: at (30, 10)
// a rectangle 0, 0, 40, 20 scores 10 and beats 20, 0, 100, 20 with 40.
WindowMouse* WindowMouseService::findMouseIf(
    Platform::Gui::Surface* window, int x, int y, const std::function<bool(WindowMouse&)>& predicate)
{
    if (guard_)
        return nullptr;
    // The capture holder answers whatever the window, point or predicate, which lets a drag go on
    // outside its rectangle.
    WindowMouse* answer = capture_;
    if (!answer) {
        WindowMouse* best = nullptr;
        int bestDistance = 0;
        for (WindowMouse* candidate : receivers_) {
            if (candidate->window != window || !candidate->visible || !candidate->rect->contains(x, y))
                continue;
            // Failing the predicate lets the search go on to receivers below, unlike a disabled
            // receiver, which is judged only after it has won.
            if (predicate && !predicate(*candidate))
                continue;
            const MouseRect& r = *candidate->rect;
            int distance = std::abs(r.x + r.w / 2 - x) + std::abs(r.y + r.h / 2 - y);
            if (!best || candidate->zOrder > best->zOrder
                || (candidate->zOrder == best->zOrder && distance < bestDistance)) {
                best = candidate;
                bestDistance = distance;
            }
        }
        // A disabled receiver on top blocks the input instead of passing it down.
        answer = best && best->acceptsInput() ? best : nullptr;
    }
    if (answer)
        guard_ = true;
    return answer;
}

// Cursors are compared by address, so the host hears only of changes. The cursor objects have to
// outlive their use here.
void WindowMouseService::updateWindowCursor()
{
    if (currentCursor_ == displayedCursor_)
        return;
    displayedCursor_ = currentCursor_;
    if (host_.setCursor)
        host_.setCursor(*displayedCursor_);
}

void WindowMouseService::restoreDefaultCursor()
{
    currentCursor_ = defaultCursor_;
    updateWindowCursor();
}

// Takes receiver coordinates and stores the origin in window coordinates: a press at (5, 3) in a
// rectangle at (100, 50) gives (105, 53). Without a capture it only swaps the cursor of a running
// drag, or does nothing.
void WindowMouseService::beginDrag(int x, int y, const MouseCursor& cursor)
{
    if (capture_) {
        capture_->pressed = true;
        dragging_ = true;
        moved_ = false;
        dragOriginX_ = x + capture_->rect->x;
        dragOriginY_ = y + capture_->rect->y;
    } else if (!dragging_) {
        return;
    }
    currentCursor_ = &cursor;
    if (&cursor == &MouseCursor::hidden && host_.cursorPosition)
        savedCursor_ = host_.cursorPosition();
}

// The capture itself stays until the release or the next change; with pressed cleared, that
// release brings no button-up call.
void WindowMouseService::cancelDrag()
{
    if (capture_ && capture_->pressed) {
        capture_->pressed = false;
        capture_->procDragCancel();
    }
    dragging_ = false;
    restoreDefaultCursor();
}

// Takes the focus from its holder unless that is next, and answers whether it did. next is only
// reported to the old holder; it does not receive the focus here.
bool WindowMouseService::killFocus(WindowMouse* next)
{
    if (!focus_ || focus_ == next)
        return false;
    WindowMouse* old = focus_;
    if (old->focused) {
        old->focused = false;
        old->procKillFocus(next);
    }
    if (ime_.associated) {
        // The window of the receiver losing the focus, which is alive now.
        ime_.window = old->window;
        if (host_.associateIme)
            host_.associateIme(ime_, false);
        ime_.associated = false;
    }
    focus_ = nullptr;
    // The hold is cleared before the callback, so a new hold set in it survives.
    if (keyHold_ && keyHoldKey_ == keyHoldUntilFocusChange) {
        WindowMouse* holder = keyHold_;
        keyHold_ = nullptr;
        holder->procHoldRelease();
    }
    restoreDefaultCursor();
    return true;
}

// Passing null makes a receiver that already holds the focus lose it first, so it gets
// procKillFocus before being focused again.
void WindowMouseService::takeFocus(WindowMouse& receiver)
{
    killFocus(nullptr);
    focus_ = &receiver;
    receiver.focused = true;
    if (host_.setFocus)
        host_.setFocus(receiver.window);
    if (!ime_.associated) {
        ime_.window = receiver.window;
        if (host_.associateIme)
            host_.associateIme(ime_, true);
        ime_.associated = true;
    }
}

void WindowMouseService::setImeAssociated(bool on)
{
    if (ime_.associated == on)
        return;
    if (focus_)
        ime_.window = focus_->window;
    if (host_.associateIme)
        host_.associateIme(ime_, on);
    ime_.associated = on;
}

// hover_ still names the receiver during procMouseLeave and is cleared after it.
void WindowMouseService::leaveHover()
{
    if (hover_ && hover_->hover) {
        hover_->hover = false;
        hover_->procMouseLeave();
    }
    hover_ = nullptr;
}

void WindowMouseService::leaveDrop()
{
    if (!drop_)
        return;
    if (host_.hideToolTip)
        host_.hideToolTip();
    WindowMouse* old = drop_;
    drop_ = nullptr;
    old->procDropLeave();
}

// Replaces an earlier holder without calling its procHoldRelease; null drops the hold silently.
void WindowMouseService::setKeyHold(WindowMouse* receiver, int key)
{
    keyHold_ = receiver;
    keyHoldKey_ = key;
}

void WindowMouseService::checkKeyHold()
{
    if (!keyHold_)
        return;
    // A hold until focus change ends when nothing is focused. For a real key, a host that cannot
    // tell the key state counts as released, so the hold does not get stuck.
    bool release = keyHoldKey_ == keyHoldUntilFocusChange ? focus_ == nullptr
                                                          : !(host_.isKeyDown && host_.isKeyDown(keyHoldKey_));
    if (release) {
        WindowMouse* holder = keyHold_;
        keyHold_ = nullptr;
        holder->procHoldRelease();
    }
}

void WindowMouseService::startColorPick(WindowMouse& receiver)
{
    // One pick at a time: the one running elsewhere ends without a colour.
    if (colorPick_ && colorPick_ != &receiver)
        cancelColorPick();
    colorPick_ = &receiver;
}

void WindowMouseService::cancelColorPick()
{
    if (!colorPick_)
        return;
    WindowMouse* picker = colorPick_;
    colorPick_ = nullptr;
    picker->procColorPick(nullptr);
    restoreDefaultCursor();
}

// Reads the pixel from the screen unless the last pointer position lies in the picker's own
// rectangle, which counts as a cancel: the receiver gets null. The colour is a local, so the
// pointer is valid only during the call.
void WindowMouseService::finishColorPick()
{
    if (!colorPick_)
        return;
    WindowMouse* picker = colorPick_;
    colorPick_ = nullptr;
    bool inside = lastMovePos_ && picker->rect->contains(lastMovePos_->first, lastMovePos_->second);
    std::optional<PickedColor> colour;
    if (!inside && host_.screenPixel)
        colour = host_.screenPixel();
    picker->procColorPick(colour ? &*colour : nullptr);
    restoreDefaultCursor();
}

// A press on the receiver that already holds the capture changes nothing. Otherwise a holder still
// pressed hears procCaptureLost while capture_ still names it.
void WindowMouseService::changeCapture(WindowMouse* hit)
{
    if (hit == capture_)
        return;
    if (capture_ && capture_->pressed) {
        capture_->pressed = false;
        capture_->procCaptureLost();
    }
    dragging_ = false;
    capture_ = hit;
}

// Also runs at the end of a button release, so a receiver that leaves pressed set in its button-up
// call gets procCaptureLost as well.
void WindowMouseService::onCaptureLost()
{
    if (capture_) {
        WindowMouse* old = capture_;
        capture_ = nullptr;
        if (old->pressed) {
            old->pressed = false;
            old->procCaptureLost();
        }
    }
    dragging_ = false;
    restoreDefaultCursor();
}

bool WindowMouseService::dispatchMessage(Platform::Gui::Surface* window, Record& record)
{
    // Opens the guard on whichever return ends the dispatch, so the next record can search.
    GuardRelease release { *this };
    using Kind = Record::Kind;
    switch (record.kind) {
    case Kind::activate:
        // The key may have been let go while another window had the keyboard, in which case no
        // keyUp came here.
        checkKeyHold();
        return false;
    case Kind::deactivate:
        // Losing activation is no click of the user's in this program (another program
        // came to the front, a dialog or the desktop took over): the pick ends with nothing,
        // and a press in progress will get its release elsewhere.
        cancelColorPick();
        onCaptureLost();
        return false;
    case Kind::focusOut:
        killFocus(nullptr);
        return true;
    case Kind::leave:
        leaveHover();
        return true;
    case Kind::mouseMove:
        return onMouseMove(window, record);
    case Kind::leftDown:
        return onLeftDown(window, record);
    case Kind::leftUp:
        return onLeftUp(window, record);
    case Kind::rightDown:
        return onRightDown(window, record, true);
    case Kind::rightUp:
        return onRightUp(window, record);
    case Kind::contextMenu: {
        cancelColorPick();
        WindowMouse* hit = findMouseIf(window, record.x, record.y, [](WindowMouse& m) { return m.contextMenuEnabled; });
        if (hit)
            hit->procContextMenu(record.x - hit->rect->x, record.y - hit->rect->y);
        return true;
    }
    case Kind::wheel:
        return onWheel(window, record);
    case Kind::captureLost:
        onCaptureLost();
        return true;
    case Kind::hover:
        if (hover_ && !hover_->pressed)
            hover_->procHover();
        return true;
    case Kind::keyDown:
        return onKeyDown(record);
    case Kind::keyUp:
        if (keyHold_ && keyHoldKey_ == record.key) {
            WindowMouse* holder = keyHold_;
            keyHold_ = nullptr;
            holder->procHoldRelease();
        }
        // Releasing Alt after an Alt shortcut must not open the menu bar.
        return record.alt && systemKeyResult_;
    case Kind::character:
        if (record.alt)
            return systemKeyResult_;
        return focus_ ? focus_->procChar(record.character) : false;
    case Kind::imePreedit:
        if (focus_)
            focus_->procImePreedit(record.text, record.key);
        return focus_ != nullptr;
    case Kind::imeCommit:
        if (focus_ && ime_.associated && !record.text.empty())
            focus_->procText(record.text);
        return false;
    case Kind::dropOver:
    case Kind::drop:
        return onDrop(window, record);
    case Kind::dropLeave:
        leaveDrop();
        return true;
    case Kind::close: // a window's close request goes to the input gate, never here
        return false;
    }
    return false;
}

bool WindowMouseService::onMouseMove(Platform::Gui::Surface* window, Record& record)
{
    std::pair<int, int> position { record.x, record.y };
    // Done before the early returns below, so positions stay current during drags and colour
    // picks, and for a receiver covered by another.
    for (TrackedPointer& tracked : tracked_)
        if (tracked.receiver->window == window && tracked.receiver->rect
            && tracked.receiver->rect->contains(record.x, record.y))
            tracked.last = position;
    if (lastMovePos_ != position && host_.hideToolTipOnMouseMove)
        host_.hideToolTipOnMouseMove();
    bool hiddenDrag = dragging_ && currentCursor_ == &MouseCursor::hidden;
    if (hiddenDrag && moved_ && host_.cursorPosition && host_.setCursorPosition) {
        // The pointer stays where the press was while horizontal motion keeps adding
        // up, so a value can be dragged without limit at the screen's edge.
        auto now = host_.cursorPosition();
        if (now != savedCursor_) {
            // With the pointer saved at 500 and now at 507, the origin drops by 7 and the pointer
            // goes back to 500. The move reported at 500 then falls through to procDrag with a
            // distance 7 larger.
            dragOriginX_ += savedCursor_.first - now.first;
            host_.setCursorPosition(savedCursor_.first, savedCursor_.second);
            return true;
        }
    } else if (lastMovePos_ == position) {
        return true;
    }
    lastMovePos_ = position;
    if (colorPick_)
        return true;
    if (dragging_) {
        if (!moved_) {
            int dx = std::abs(record.x - dragOriginX_);
            int dy = std::abs(record.y - dragOriginY_);
            if (dx == 0 && dy == 0)
                return true;
            // A drag starts once either distance reaches its threshold, or on the smallest motion
            // when doubleClickTime has passed since the press. With thresholds of 4 and a time of
            // 500, a motion of 3 after 200 ticks is ignored, 4 starts the drag, and 1 after 500
            // ticks does too.
            if (dx < settings_.dragWidth && dy < settings_.dragHeight
                && record.tick - lastPressTick_ < settings_.doubleClickTime)
                return true;
            moved_ = true;
        }
        WindowMouse* hit = findMouse(window, record.x, record.y);
        if (hit && hit->pressed)
            hit->procDrag(record.x - dragOriginX_, record.y - dragOriginY_);
        updateWindowCursor();
        return true;
    }
    // Starts from the default, so a cursor chosen at the last position does not linger; the host
    // hears the outcome at the end.
    currentCursor_ = defaultCursor_;
    WindowMouse* hit = findMouse(window, record.x, record.y);
    if (hit != hover_) {
        leaveHover();
        if (!hit) {
            updateWindowCursor();
            return true;
        }
        hover_ = hit;
        hit->hover = true;
        // The surface reports the leave and, after each move, the hover by itself.
        hit->procMouseEnter();
    }
    if (hit)
        hit->procMouseMove(record.x - hit->rect->x, record.y - hit->rect->y);
    updateWindowCursor();
    return true;
}

void WindowMouseService::pressBookkeeping(Platform::Gui::Surface* window, Record& record)
{
    if (host_.hideToolTipOnMouseMove)
        host_.hideToolTipOnMouseMove();
    if (host_.setFocus)
        host_.setFocus(window);
    std::pair<int, int> position { record.x, record.y };
    // A repeated press counts only at the very same position, and the first press stays on record:
    // with 500 as the time, presses at ticks 1000, 1200 and 1400 make the second and third both
    // double clicks.
    if (record.kind == lastPressKind_ && lastPressPos_ == position
        && record.tick - lastPressTick_ < settings_.doubleClickTime) {
        doubleClick_ = true;
        return;
    }
    lastPressKind_ = record.kind;
    lastPressTick_ = record.tick;
    lastPressPos_ = position;
    doubleClick_ = false;
    // A press without a preceding move to that place would leave the hover on the wrong receiver,
    // so a move is played first.
    if (lastMovePos_ != position) {
        Record move = record;
        move.kind = Record::Kind::mouseMove;
        onMouseMove(window, move);
        // The played move may have closed the guard, and the press still needs its own search.
        guard_ = false;
    }
}

bool WindowMouseService::onLeftDown(Platform::Gui::Surface* window, Record& record)
{
    // The click that ends a pick goes no further: no focus, capture or button call follows.
    if (colorPick_) {
        finishColorPick();
        return false;
    }
    if (record.alt && settings_.altLeftClickToRightClick && settings_.altLeftClickToRightClick()) {
        Record right = record;
        right.kind = Record::Kind::rightDown;
        return onRightDown(window, right, false);
    }
    pressBookkeeping(window, record);
    WindowMouse* hit = findMouse(window, record.x, record.y);
    lastLeftPressMouse_ = hit;
    killFocus(hit);
    // Has to precede procLButtonDown, because beginDrag works on the capture holder.
    changeCapture(hit);
    if (hit && !hit->pressed)
        hit->procLButtonDown(record.x - hit->rect->x, record.y - hit->rect->y);
    updateWindowCursor();
    return hit && hit->pressed;
}

bool WindowMouseService::onLeftUp(Platform::Gui::Surface* window, Record& record)
{
    WindowMouse* hit = findMouse(window, record.x, record.y);
    // Read before procLButtonUp, which may clear pressed. The release counts as handled only after
    // real motion.
    bool wasPressed = hit && hit->pressed;
    bool handled = wasPressed && moved_;
    if (wasPressed)
        hit->procLButtonUp(record.x - hit->rect->x, record.y - hit->rect->y);
    updateWindowCursor();
    // Releasing the implicit grab ends the capture, as the desktop reports it.
    guard_ = false;
    onCaptureLost();
    return handled;
}

bool WindowMouseService::onRightDown(Platform::Gui::Surface* window, Record& record, bool realButton)
{
    if (realButton)
        cancelColorPick();
    pressBookkeeping(window, record);
    WindowMouse* hit = findMouseIf(window, record.x, record.y, [](WindowMouse& m) { return m.rightButtonEnabled; });
    // Remembered for onRightUp, which then answers true even without a drag.
    rightPressTookFocus_ = killFocus(hit);
    changeCapture(hit);
    if (hit && !hit->pressed)
        hit->procRButtonDown(record.x - hit->rect->x, record.y - hit->rect->y);
    updateWindowCursor();
    return hit && hit->pressed;
}

bool WindowMouseService::onRightUp(Platform::Gui::Surface* window, Record& record)
{
    WindowMouse* hit = findMouseIf(window, record.x, record.y, [](WindowMouse& m) { return m.rightButtonEnabled; });
    bool wasPressed = hit && hit->pressed;
    bool handled = rightPressTookFocus_ || (wasPressed && moved_);
    if (wasPressed)
        hit->procRButtonUp(record.x - hit->rect->x, record.y - hit->rect->y);
    updateWindowCursor();
    guard_ = false;
    onCaptureLost();
    return handled;
}

bool WindowMouseService::onWheel(Platform::Gui::Surface* window, Record& record)
{
    // Makes the Alt release after Alt with the wheel answer true in the keyUp case, like the
    // release after an Alt shortcut.
    systemKeyResult_ = true;
    // A disabled receiver passes the wheel on to the one below it (the pane scrolls
    // over a greyed row instead of the wheel going nowhere).
    WindowMouse* hit = findMouseIf(window, record.x, record.y, [this, &record](WindowMouse& m) {
        // Within doubleClickTime of the last turn only the receiver that took it qualifies, so
        // scrolling does not jump to one that slides under the pointer. With 500 and a turn at
        // 1000, another is passed over at 1500 and accepted at 1501.
        return m.wheelEnabled && m.acceptsInput() && m.procCanWheel()
            && (&m == lastWheelMouse_ || record.tick - lastWheelTick_ > settings_.doubleClickTime);
    });
    // Also with no hit: turning the wheel away from the focused receiver ends its focus.
    killFocus(hit);
    if (hit) {
        lastWheelMouse_ = hit;
        lastWheelTick_ = record.tick;
        hit->procWheel(record.x - hit->rect->x, record.y - hit->rect->y, record.delta);
    }
    updateWindowCursor();
    return true;
}

bool WindowMouseService::onKeyDown(Record& record)
{
    if (record.alt) {
        // The system-key path: the first press decides, its repeats, release and
        // character follow that answer.
        if (!record.autoRepeat) {
            cancelColorPick();
            systemKeyResult_ = host_.shortcutKey && host_.shortcutKey(record.key);
        }
        return systemKeyResult_;
    }
    cancelColorPick();
    if (dragging_) {
        // Arrow keys count as motion, so the button release after them is reported as handled.
        if (record.key >= vkLeft && record.key <= vkDown)
            moved_ = true;
        if (capture_ && capture_->procDragKey(record.key))
            return true;
    }
    // The focused receiver's answer is final; for keys without Alt, shortcuts are asked only when
    // nothing has the focus.
    if (focus_)
        return focus_->procKeyDown(record.key);
    return host_.shortcutKey && host_.shortcutKey(record.key);
}

bool WindowMouseService::onDrop(Platform::Gui::Surface* window, Record& record)
{
    if (record.files.empty())
        return true;
    bool dropping = record.kind == Record::Kind::drop;
    if (dropping && host_.hideToolTip)
        host_.hideToolTip();
    WindowMouse* hit = findMouseIf(window, record.x, record.y, [](WindowMouse& m) { return m.dropEnabled; });
    if (hit != drop_) {
        leaveDrop();
        drop_ = hit;
    }
    if (!hit)
        return true;
    DropRecord drop { record.files, record.x, record.y, false };
    int x = record.x - hit->rect->x;
    int y = record.y - hit->rect->y;
    if (dropping ? hit->procDrop(x, y, drop) : hit->procDropOver(x, y, drop)) {
        drop.accept = true;
        if (host_.setForeground)
            host_.setForeground(window);
    }
    // Taken from drop instead of the handler's answer, so a handler can also accept by setting the
    // flag itself.
    record.accepted = drop.accept;
    return true;
}

} // namespace Window
