// The toolkit's drawn multi-line text field: caret, mouse and Shift selection, word and
// line selection, clipboard, context menu, Tab cycling in a focus group, an optional
// input filter and IME input whose composition the field draws itself.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "window/WindowControlRenderTarget.h"
#include "window/control/EditFocusGroup.h"

namespace Window {
class BaseMenu;
}

namespace Control {

class EditScrollBarControl;

class EditControl : public Window::WindowControlRenderTarget, public EditFocusGroup {
public:
    static constexpr int margin = 4;

    // Fills the parent.
    explicit EditControl(Window::WindowControl& parent);
    // At x with width w and the parent's full height.
    EditControl(Window::WindowControl& parent, int x, int w);
    EditControl(Window::LayoutVector& area, int x, int y, int w, int h);
    ~EditControl() override;

    // Owners assign the text, then run updateTextLayout, updateScroll and procPaint.
    std::wstring text;
    void setText(const std::wstring& value);
    void updateTextLayout();
    void updateScroll();

    void procMouseMove(int x, int y) override;
    void procDrag(int x, int y) override;
    void procLButtonDown(int x, int y) override;
    void procRButtonDown(int x, int y) override;
    void procWheel(int x, int y, int delta) override;
    bool procKeyDown(int key) override;
    bool procChar(char16_t code) override;
    void procText(const std::wstring& value) override;
    void procKillFocus(Window::WindowMouse* next) override;
    bool procFocusIme(Window::ImeState& state) override;
    void procImePreedit(const std::wstring& composition, int caret) override;
    void procHover() override;
    void procPaint() override;
    virtual void buildContextMenu(Window::BaseMenu& menu);

    void setFocus(bool focus) override;
    bool canFocus() override { return visible && acceptsInput(); }

    // Selection and caret, in UTF-16 units.
    int selectionStart = 0;
    int selectionEnd = 0;
    int caret = 0;
    int anchor = 0;
    int scrollX = 0;
    int scrollY = 0;
    int length = 0;
    int textWidth = 0;
    int textHeight = 0;
    bool centerHorizontally = false;
    bool centerVertically = false;
    bool contextMenuFlag = false;
    bool caretPhase = false;
    EditScrollBarControl* scrollBar = nullptr;
    int backgroundBrush;
    const wchar_t* inputFilter = nullptr; // an ECMAScript pattern; null takes everything
    std::wstring preedit; // the input method's composition, drawn at the caret
    int preeditCaret = 0;

    std::function<void(EditControl&)> onChange;
    std::function<void(EditControl&)> onScroll;
    std::function<bool(int key)> onKey;
    std::function<void()> onHover;

    bool hasSelection() const { return selectionStart < selectionEnd; }
    int lineHeight() const { return lineHeight_; }
    int viewWidth() const;
    int viewHeight() const;
    // The text position under a point relative to the control.
    int getTextPosition(int x, int y) const;
    void setCaret(int position);
    void selectWordAt(int position);
    // With extend, the selection spans from the anchor to the caret; without, it is
    // dropped and the anchor moves to the caret.
    void followCaret(bool extend);
    // Selects the whole text, the caret at its end, and scrolls to show it: a field that
    // opens for an entry replacing its value.
    void selectForEntry();
    // Return and Escape end an entry: the field gives up its focus (true). Other keys: false.
    bool endEntryKey(int key);
    int lineStart(int position) const;
    int lineEnd(int position) const;
    void deleteRange(int from, int to);
    void insertText(const std::wstring& value);

    // Layout geometry in text coordinates (origin at the text's top-left).
    struct Box {
        int left = 0;
        int top = 0;
        int width = 0;
        int height = 0;
    };
    Box caretBox(int position) const;

protected:
    void afterEdit();
    void showCaret();
    void stopCaret();
    void drawCursor(bool on);
    void takeFocus();
    void updateImePosition();
    void autoScroll(int x, int y);
    void editCursorUp(int lines);
    void editCursorDown(int lines);
    // The caret to the place in line nearest below its own; nothing for a line the text
    // does not have.
    void moveCaretToLine(int line);
    void copySelection();
    void deleteSelection();
    void showContextMenu();
    void paintText(Window::Painter& painter, int originX, int originY);

private:
    void initialize();
    int lineOf(int position) const;
    int xInLine(int line, int position) const;
    int positionInLine(int line, int x, bool& trailing) const;
    void clampScroll(int& sx, int& sy) const;

    std::vector<int> lineStarts_ { 0 };
    int lineHeight_ = 1;
    uintptr_t caretTimer_ = 0;
};

} // namespace Control
