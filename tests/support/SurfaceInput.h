// Mouse and key input for a window's surface as the toolkit hands it over: input records
// through the real mouse service, each a second after the one before, so that no two
// presses make a double click.
#pragma once

#include <cstdint>
#include <string>
#include <tuple>
#include <utility>

#include "platform/gui/InputRecord.h"
#include "window/WindowMouse.h"
#include "window/WindowMouseService.h"

namespace TestSupport {

class SurfaceInput {
public:
    using Kind = Platform::Gui::InputRecord::Kind;

    // The surface that takes the input: the main window's, once it is made.
    virtual Platform::Gui::Surface* inputSurface() = 0;

    void send(Platform::Gui::InputRecord record)
    {
        record.tick = tick += 1000;
        Window::WindowMouseService::instance().dispatchMessage(inputSurface(), record);
    }
    void mouse(Kind kind, int x, int y)
    {
        Platform::Gui::InputRecord record;
        record.kind = kind;
        record.x = x;
        record.y = y;
        send(record);
    }
    void press(int x, int y) { mouse(Kind::leftDown, x, y); }
    void move(int x, int y) { mouse(Kind::mouseMove, x, y); }
    void release(int x, int y) { mouse(Kind::leftUp, x, y); }
    void click(int x, int y)
    {
        move(x, y);
        press(x, y);
        release(x, y);
    }
    static std::pair<int, int> centre(const Window::MouseRect& r) { return { r.x + r.w / 2, r.y + r.h / 2 }; }
    void clickOn(const Window::MouseRect& r)
    {
        const auto [x, y] = centre(r);
        click(x, y);
    }
    // Clicks into the field, types the text and presses Enter, as a user enters a value.
    void enterInto(const Window::MouseRect& r, const std::wstring& text)
    {
        clickOn(r);
        type(text);
        key(13);
    }
    // A wheel turn over the middle of the rectangle, the pointer moved there first.
    void wheel(const Window::MouseRect& r, int delta)
    {
        Platform::Gui::InputRecord record;
        record.kind = Kind::wheel;
        std::tie(record.x, record.y) = centre(r);
        record.delta = delta;
        move(record.x, record.y);
        send(record);
    }
    void key(int code)
    {
        Platform::Gui::InputRecord record;
        record.kind = Kind::keyDown;
        record.key = code;
        send(record);
    }
    void type(const std::wstring& text)
    {
        for (wchar_t c : text) {
            Platform::Gui::InputRecord record;
            record.kind = Kind::character;
            record.character = static_cast<char16_t>(c);
            send(record);
        }
    }

    uint64_t tick = 100000;

protected:
    ~SurfaceInput() = default;
};

} // namespace TestSupport
