// The process-wide router of toolkit input: turns the input records of the toolkit's
// windows into calls on receivers (top-most hit, capture during a press, hover,
// wheel latching, drag threshold, double click, file drops, focus and key hold).
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

#include "platform/gui/InputRecord.h"
#include "window/WindowMouse.h"

namespace Window {

// A mouse cursor; a record with shape none hides the pointer.
struct MouseCursor {
    enum class Shape {
        none,
        arrow,
        sizeWE,
        sizeNS,
        sizeAll,
        hand,
        iBeam,
        no,
        wait,
        appStarting,
        exchangeWE,
        exchangeNS,
        leftRight, // the program's own: a pair of left and right arrows (over value sliders)
        smallCross, // the program's own: a small cross (while a value is dragged)
    };
    Shape shape;
    static const MouseCursor arrow;
    static const MouseCursor hidden;
    static const MouseCursor wait;
    static const MouseCursor sizeWE;
    static const MouseCursor sizeNS;
    static const MouseCursor sizeAll;
    static const MouseCursor exchangeWE;
    static const MouseCursor exchangeNS;
    static const MouseCursor leftRight;
    static const MouseCursor smallCross;
};

struct ImeState {
    bool associated = true;
    Platform::Gui::Surface* window = nullptr;
};

class WindowMouseService {
public:
    // What the router asks of the desktop. Each hook is optional: an empty one is skipped
    // (or answers false / nothing), so the router also runs with no display at all.
    struct Host {
        std::function<void(Platform::Gui::Surface*)> setFocus;
        std::function<void(const MouseCursor&)> setCursor;
        std::function<bool(int key)> isKeyDown;
        std::function<bool(int key)> shortcutKey; // key code with the modifier bits
        std::function<void()> hideToolTipOnMouseMove;
        std::function<void()> hideToolTip;
        std::function<void(Platform::Gui::Surface*)> setForeground;
        std::function<void(ImeState&, bool associate)> associateIme;
        std::function<std::optional<PickedColor>()> screenPixel;
        // The pointer on the screen, and putting it back (drags with the hidden cursor).
        std::function<std::pair<int, int>()> cursorPosition;
        std::function<void(int x, int y)> setCursorPosition;
    };

    // Desktop values and the one edit setting the router reads.
    struct Settings {
        int dragWidth = 4;
        int dragHeight = 4;
        uint64_t doubleClickTime = 500;
        std::function<bool()> altLeftClickToRightClick;
    };

    static constexpr int keyHoldUntilFocusChange = 0x10000;

    static WindowMouseService& instance();

    void setHost(Host host) { host_ = std::move(host); }
    void setSettings(Settings settings);
    // Clears every role and the press bookkeeping (receivers stay registered).
    void reset();

    // True when the record was handled and goes no further.
    bool dispatchMessage(Platform::Gui::Surface* window, Platform::Gui::InputRecord& record);
    // Hit tests hand out their answer once: until the dispatcher is done with it,
    // further hit tests (from a nested loop a handler opened) find nobody.
    WindowMouse* findMouse(Platform::Gui::Surface* window, int x, int y);
    WindowMouse* findMouseIf(
        Platform::Gui::Surface* window, int x, int y, const std::function<bool(WindowMouse&)>& predicate);
    void releaseGuard() { guard_ = false; }

    void beginDrag(int x, int y, const MouseCursor& cursor);
    // A press that acts at once (a button): it counts as a drag already moved, so no
    // threshold applies and the release is reported as handled.
    void setDragMoved()
    {
        dragging_ = capture_ != nullptr;
        moved_ = true;
    }
    // True once the current press moved past the drag threshold.
    bool dragMoved() const { return dragging_ && moved_; }
    // Hands the press in progress to another receiver (a bar passes it to its thumb).
    void passCapture(WindowMouse& receiver)
    {
        capture_ = &receiver;
        dragging_ = false;
    }
    bool killFocus(WindowMouse* next);
    void takeFocus(WindowMouse& receiver);
    // Turns the input method on or off for the focused receiver's window (number fields
    // are typed without it).
    void setImeAssociated(bool on);
    void leaveHover();
    void leaveDrop();
    void checkKeyHold();
    void setKeyHold(WindowMouse* receiver, int key);
    void startColorPick(WindowMouse& receiver);
    // Ends a drag because a command ran during it.
    void cancelDrag();
    // Another window of the program's takes the input (a box, a dialog, a menu): the press
    // in progress will get no release here, so it ends now, as the desktop ends a capture.
    // Else the next click or wheel would still go to the receiver that was pressed.
    void endCapture() { onCaptureLost(); }

    void addMouse(WindowMouse* receiver);
    void removeMouse(WindowMouse* receiver);
    // Whether this address is a receiver that is registered now (compared, never followed).
    bool isReceiver(const void* address) const;

    void setCurrentCursor(const MouseCursor& cursor) { currentCursor_ = &cursor; }
    void setDefaultCursor(const MouseCursor& cursor) { defaultCursor_ = &cursor; }
    void updateWindowCursor();

    WindowMouse* focusMouse() const { return focus_; }
    WindowMouse* captureMouse() const { return capture_; }
    bool isDoubleClick() const { return doubleClick_; }
    // The key the current hold waits for; 0 while nothing holds.
    int keyHoldKey() const { return keyHold_ ? keyHoldKey_ : 0; }
    bool isDragging() const { return dragging_; }
    // Where the pointer last moved in a toolkit window, in that window's coordinates.
    const std::optional<std::pair<int, int>>& lastMousePosition() const { return lastMovePos_; }
    // A receiver that keeps the last point the pointer moved to inside its rectangle,
    // whatever lies on top of it there (a pane over its own controls); the record goes
    // with the receiver.
    void trackPointer(WindowMouse& receiver);
    // That point, in the receiver's window coordinates; nothing before one was seen.
    std::optional<std::pair<int, int>> lastPointerOver(const WindowMouse& receiver) const;
    ImeState& imeState() { return ime_; }

private:
    using Record = Platform::Gui::InputRecord;

    WindowMouseService() = default;

    bool onMouseMove(Platform::Gui::Surface* window, Record& record);
    bool onLeftDown(Platform::Gui::Surface* window, Record& record);
    bool onLeftUp(Platform::Gui::Surface* window, Record& record);
    bool onRightDown(Platform::Gui::Surface* window, Record& record, bool realButton);
    bool onRightUp(Platform::Gui::Surface* window, Record& record);
    bool onWheel(Platform::Gui::Surface* window, Record& record);
    bool onKeyDown(Record& record);
    bool onDrop(Platform::Gui::Surface* window, Record& record);
    void pressBookkeeping(Platform::Gui::Surface* window, Record& record);
    void changeCapture(WindowMouse* hit);
    void onCaptureLost();
    void cancelColorPick();
    void finishColorPick();
    void restoreDefaultCursor();

    Host host_;
    Settings settings_;
    std::vector<WindowMouse*> receivers_;
    ImeState ime_;
    const MouseCursor* defaultCursor_ = &MouseCursor::arrow;
    const MouseCursor* currentCursor_ = &MouseCursor::arrow;
    const MouseCursor* displayedCursor_ = nullptr;
    WindowMouse* focus_ = nullptr;
    WindowMouse* capture_ = nullptr;
    WindowMouse* hover_ = nullptr;
    WindowMouse* drop_ = nullptr;
    WindowMouse* keyHold_ = nullptr;
    int keyHoldKey_ = 0;
    WindowMouse* colorPick_ = nullptr;
    bool dragging_ = false;
    bool moved_ = false;
    int dragOriginX_ = 0;
    int dragOriginY_ = 0;
    std::pair<int, int> savedCursor_ {};
    Record::Kind lastPressKind_ = Record::Kind::mouseMove;
    uint64_t lastPressTick_ = 0;
    std::optional<std::pair<int, int>> lastPressPos_;
    std::optional<std::pair<int, int>> lastMovePos_;
    struct TrackedPointer {
        WindowMouse* receiver;
        std::optional<std::pair<int, int>> last;
    };
    std::vector<TrackedPointer> tracked_;
    uint64_t lastWheelTick_ = 0;
    WindowMouse* lastWheelMouse_ = nullptr;
    WindowMouse* lastLeftPressMouse_ = nullptr;
    bool doubleClick_ = false;
    bool rightPressTookFocus_ = false;
    bool systemKeyResult_ = false;
    bool guard_ = false;
};

} // namespace Window
