// The input receiver every pane and control derives from: a rectangle with a z order
// inside one toolkit window, registered with the mouse service while it lives.
#pragma once

#include <string>

namespace Platform::Gui {
class Surface;
}

namespace Window {

class WindowMouseService;
struct DropRecord;
struct ImeState;

struct MouseRect {
    int x = 0;
    int y = 0;
    int w = 0;
    int h = 0;
    bool contains(int px, int py) const { return px >= x && px < x + w && py >= y && py < y + h; }
    bool operator==(const MouseRect&) const = default;
};

struct PickedColor {
    unsigned char r = 0;
    unsigned char g = 0;
    unsigned char b = 0;
};

class WindowMouse {
public:
    // rect belongs to the derived object and must outlive the receiver.
    WindowMouse(Platform::Gui::Surface* window, MouseRect* rect, int zOrder);
    virtual ~WindowMouse();
    WindowMouse(const WindowMouse&) = delete;
    WindowMouse& operator=(const WindowMouse&) = delete;

    virtual void procMouseMove(int, int) { }
    virtual void procDrag(int, int) { }
    virtual void procDragCancel() { }
    virtual bool procDragKey(int) { return false; }
    virtual void procHoldRelease() { }
    virtual void procLButtonDown(int, int) { }
    virtual void procLButtonUp(int, int) { }
    virtual void procRButtonDown(int, int) { }
    virtual void procRButtonUp(int, int) { }
    virtual void procMouseEnter() { }
    virtual void procMouseLeave() { }
    virtual void procCaptureLost() { }
    virtual void procWheel(int, int, int) { }
    virtual bool procCanWheel() { return true; }
    virtual bool procKeyDown(int) { return false; }
    virtual bool procChar(char16_t) { return false; }
    // Hands each unit to procChar in order, whatever it answers.
    virtual void procText(const std::wstring& text);
    virtual void procKillFocus(WindowMouse*) { }
    virtual void procContextMenu(int, int) { }
    virtual bool procFocusIme(ImeState&) { return false; }
    // The input method's composition so far (empty when it ends), caret inside it.
    virtual void procImePreedit(const std::wstring&, int) { }
    virtual bool procDropOver(int, int, DropRecord&) { return false; }
    virtual bool procDrop(int, int, DropRecord&) { return false; }
    virtual void procDropLeave() { }
    virtual void procColorPick(const PickedColor*) { }
    virtual void procHover() { }

    // Whether the receiver takes input: it is enabled, and so is every receiver it is
    // nested in that governs its parts.
    bool acceptsInput() const;

    bool pressed = false;
    bool hover = false;
    bool focused = false;
    bool enabled = true;
    bool visible = true;
    // The receiver this one is nested in (null for a top-level one).
    WindowMouse* parentReceiver = nullptr;
    // Set on a receiver whose disabled state its parts share (an item row greyed with
    // its slider, edit box and buttons); elsewhere a part keeps its own state.
    bool governsParts = false;
    bool contextMenuEnabled = false;
    bool rightButtonEnabled = false;
    bool wheelEnabled = false;
    bool dropEnabled = false;
    WindowMouseService* mouseService;
    MouseRect* rect;
    int zOrder;
    Platform::Gui::Surface* window;
};

} // namespace Window
