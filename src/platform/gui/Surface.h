// One top-level window of the toolkit: a desktop window that the toolkit paints itself
// and whose input arrives as input records. The toolkit never sees the Qt types.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "platform/gui/InputRecord.h"
#include "platform/gui/MenuNode.h"

namespace Platform::Gui {

class Surface {
public:
    struct Handlers {
        std::function<bool(InputRecord& record)> input; // true: handled
        std::function<void()> paint; // draw the whole window (inside begin/endPaint)
        std::function<void(int width, int height)> resized; // client size
        std::function<void()> placementChanged; // moved, resized, maximized or restored
        std::function<bool()> closeRequested; // true lets the window close
        std::function<void()> closed;
    };

    // x, y, w, h: the outer placement on the screen; minimum: the smallest outer size.
    Surface(const std::wstring& title, int x, int y, int w, int h, int minimumSize);
    ~Surface();
    Surface(const Surface&) = delete;
    Surface& operator=(const Surface&) = delete;

    // The virtual-key code the program stores for a Qt key, keypad: the key came with
    // Qt's keypad modifier; 0 for keys without one.
    static int virtualKeyOf(int qtKey, bool keypad);

    void setHandlers(Handlers handlers);
    void show(bool maximized);
    void hide();
    void close();
    bool isVisible() const;
    bool isMaximized() const;
    bool isMinimized() const;
    // The restored outer placement.
    void placement(int& x, int& y, int& w, int& h) const;
    void clientSize(int& w, int& h) const;
    // Client coordinates to screen coordinates, in place.
    void clientToScreen(int& x, int& y) const;
    // Screen coordinates to client coordinates, in place.
    void screenToClient(int& x, int& y) const;

    // Drawing goes into the window's image between beginPaint and endPaint; the
    // outermost endPaint shows the image at once.
    void beginPaint();
    // A nested scope: drawing is clipped to the rectangle (within the enclosing scope)
    // and its coordinates start at the rectangle's top-left corner.
    void beginPaint(int x, int y, int w, int h);
    void endPaint();
    // A nested scope clipped to the rectangle whose coordinates stay the window's.
    void beginClip(int x, int y, int w, int h);
    void fillRect(int x, int y, int w, int h, uint32_t argb);
    // Shapes for drawn controls: antialiased, in client coordinates of the scope.
    void drawLine(float x1, float y1, float x2, float y2, float width, uint32_t argb);
    void fillPolygon(const float* xy, int points, uint32_t argb);
    void fillEllipse(float x, float y, float w, float h, uint32_t argb);
    // pixels: width x height premultiplied 0xAARRGGBB values, stretched over the box.
    void drawImage(int x, int y, int w, int h, const uint32_t* pixels, int width, int height, float opacity);
    // Draws text cut to the box with an ellipsis when it does not fit.
    void drawElidedText(
        int x, int y, int w, int h, const std::wstring& text, uint32_t argb, const std::wstring& family, int pixelSize);
    void drawText(
        int x, int y, int w, int h, const std::wstring& text, uint32_t argb, const std::wstring& family, int pixelSize);
    void measureText(const std::wstring& text, const std::wstring& family, int pixelSize, int& width, int& height);
    // Shows bar as the window's menu bar above the client area. aboutToShow runs before
    // a menu opens (the states and labels are read from bar after it); triggered gets
    // the command id of the chosen item. bar must outlive the window.
    void setMenuBar(MenuNode& bar, std::function<void()> aboutToShow, std::function<void(int id)> triggered);
    // Greys or enables the top-level menu at position of the bar shown now.
    void enableMenuBarItem(int position, bool enabled);
    void setCursorShape(int shape); // a Window::MouseCursor::Shape value
    // Where the input method puts its candidate window: the caret box, client coordinates.
    void setImeCursor(int x, int y, int w, int h);
    // Off: keys reach the window directly, without the input method.
    void setInputMethodEnabled(bool on);
    void activate();
    void setTitle(const std::wstring& title);
    // The desktop moves the window with the pointer while the left button is held.
    void startSystemMove();
    // Gated: the widgets hosted in any window take no input; a key press or a right-button
    // release over one is handed to its window's input handler as a record instead
    // (client coordinates), so the window's own gate decides what it leads to.
    static void setHostedInputGated(bool gated);
    // A disabled window takes no input (a modal loop runs elsewhere).
    void setEnabled(bool enabled);
    bool isEnabled() const;

    // The modifier keys held with the input being handled, as the program's key-code bits:
    // Alt 0x1000, Shift 0x2000, Ctrl 0x4000. They follow the input as it is read, so a key
    // typed with Ctrl while the program was busy counts as typed with Ctrl, however soon
    // Ctrl was let go.
    static int heldModifiers();
    // The same bits for the keys held on the keyboard at this moment, whatever input still
    // waits to be read (a key let go while another program had the keys).
    static int modifiersDownNow();
    // The pointer on the screen, moving it, and the colour of a screen pixel
    // (0xRRGGBB; false where the screen cannot be read).
    static void cursorPosition(int& x, int& y);
    static void setCursorPosition(int x, int y);
    static bool screenPixel(int x, int y, uint32_t& rgb);

    // The opaque native handle of the layer (the QWidget), for the other parts of the layer.
    void* nativeHandle() const;
    // The painter of the open drawing scope (a QPainter), for the layer's shape drawing.
    void* activePainter() const;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

// Empties the fonts and laid-out texts the surfaces keep between repaints. They hold Qt's
// font engines, so the application calls this before Qt goes; surfaces made later fill them again.
void releaseTextCaches();

} // namespace Platform::Gui
