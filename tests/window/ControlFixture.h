// A control area on no window with a recording render target: text is 7 pixels a
// character and 14 high, every brush is its id, and draws are kept for checks. Input
// goes through the real mouse service as input records.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/gui/InputRecord.h"
#include "window/LayoutVector.h"
#include "window/RenderTarget.h"
#include "window/WindowMouseService.h"
#include "window/control/KeyState.h"

namespace TestSupport {

// Lets control tests run without a window. ControlFixture attaches its RecordingTarget as the
// render target of the null window, and the painters that target hands out append their draws to
// its one list. The input helpers build records and dispatch them to the shared mouse service for
// the same null window. Because the service, the attached target and the key-state source are
// shared, the fixture sets them up on construction and resets them on destruction, and two
// fixtures must not be alive together.
struct DrawRecord {
    enum Kind { fill, label, line, polygon, ellipse } kind;
    int x = 0, y = 0, w = 0, h = 0;
    uint32_t color = 0;
    std::wstring text;
};

// Draws from successive paints pile up in call order until a test clears them. Painters hold only
// a reference to the target, so it must outlive them.
class RecordingTarget : public Window::RenderTarget {
public:
    class Recorder : public Window::Painter {
    public:
        explicit Recorder(RecordingTarget& owner)
            : owner_(owner)
        {
        }
        void fillRect(int x, int y, int w, int h, uint32_t argb) override
        {
            owner_.draws.push_back({ DrawRecord::fill, x, y, w, h, argb, {} });
        }
        void drawText(
            int x, int y, int w, int h, const std::wstring& text, uint32_t argb, const Window::TextFormat&) override
        {
            owner_.draws.push_back({ DrawRecord::label, x, y, w, h, argb, text });
        }
        // Forwards to the target, so a control gets the same size whether it measures through the
        // painter or the target.
        void measureText(const std::wstring& text, const Window::TextFormat& f, int& w, int& h) override
        {
            owner_.measureText(text, f, w, h);
        }
        // Only the start point and colour are kept; the end point and thickness cannot be checked.
        void drawLine(float x1, float y1, float, float, float, uint32_t argb) override
        {
            owner_.draws.push_back({ DrawRecord::line, int(x1), int(y1), 0, 0, argb, {} });
        }
        void fillEllipse(float x, float y, float w, float h, uint32_t argb) override
        {
            // Coordinates are cut toward zero, so 10.7 is recorded as 10.
            owner_.draws.push_back({ DrawRecord::ellipse, int(x), int(y), int(w), int(h), argb, {} });
        }
        // Keeps the first vertex as the position, so the array must hold at least one point.
        void fillPolygon(const float* xy, int, uint32_t argb) override
        {
            owner_.draws.push_back({ DrawRecord::polygon, int(xy[0]), int(xy[1]), 0, 0, argb, {} });
        }

    private:
        RecordingTarget& owner_;
    };

    uint32_t color(int brushId) override { return uint32_t(brushId); }
    void measureText(const std::wstring& text, const Window::TextFormat&, int& w, int& h) override
    {
        // The format plays no part: "abc" is 21 by 14 and an empty text 0 by 14.
        w = 7 * int(text.size());
        h = 14;
    }
    // The rectangle is ignored, so draws outside it are recorded as well.
    std::unique_ptr<Window::Painter> beginDraw(const Window::MouseRect&) override
    {
        return std::make_unique<Recorder>(*this);
    }

    std::vector<DrawRecord> draws;
    // The texts drawn since the last clear, in order.
    std::vector<std::wstring> texts() const
    {
        // Empty labels are left out, so positions here need not match positions in draws.
        std::vector<std::wstring> out;
        for (const DrawRecord& d : draws)
            if (d.kind == DrawRecord::label && !d.text.empty())
                out.push_back(d.text);
        return out;
    }
};

class ControlFixture : public testing::Test {
public:
    using Kind = Platform::Gui::InputRecord::Kind;

    ControlFixture()
    {
        Window::RenderTarget::attach(nullptr, &target);
        // Drops state an earlier test may have left in the shared service.
        Window::WindowMouseService::instance().reset();
        Window::WindowMouseService::instance().setHost({});
        // The area points at pane rather than copying it, and the layout is computed once both
        // pointers are set.
        area.clipRect = &pane;
        area.sourceRect = &pane;
        area.updateLayoutRect();
        // The source reads the member at each query, so a test can change modifiers between
        // inputs.
        Control::KeyState::setSource([this] { return modifiers; });
    }
    ~ControlFixture() override
    {
        // The source captured this fixture, so it is removed before the fixture goes away.
        Control::KeyState::setSource({});
        Window::WindowMouseService::instance().reset();
        Window::RenderTarget::attach(nullptr, nullptr);
    }

    bool send(Kind kind, int x, int y, int delta = 0)
    {
        Platform::Gui::InputRecord record;
        record.kind = kind;
        record.x = x;
        record.y = y;
        record.delta = delta;
        // The clock moves on before the record is stamped: a first click() carries ticks 10600,
        // 11200 and 11800, while quick records are 10 apart.
        tick += quick ? 10 : 600; // past the double-click time unless quick, so every move counts
        record.tick = tick;
        bool handled = Window::WindowMouseService::instance().dispatchMessage(nullptr, record);
        Window::WindowMouseService::instance().releaseGuard();
        return handled;
    }
    bool key(int code)
    {
        Platform::Gui::InputRecord record;
        record.kind = Kind::keyDown;
        record.key = code;
        bool handled = Window::WindowMouseService::instance().dispatchMessage(nullptr, record);
        Window::WindowMouseService::instance().releaseGuard();
        return handled;
    }
    void type(const std::wstring& text)
    {
        for (wchar_t c : text) {
            Platform::Gui::InputRecord record;
            record.kind = Kind::character;
            // The cast keeps 16 bits, so characters beyond that range cannot be typed with this
            // helper.
            record.character = char16_t(c);
            Window::WindowMouseService::instance().dispatchMessage(nullptr, record);
        }
    }
    void click(int x, int y)
    {
        // The move comes first so the service has seen the pointer over the control before the
        // press.
        send(Kind::mouseMove, x, y);
        send(Kind::leftDown, x, y);
        send(Kind::leftUp, x, y);
    }

    RecordingTarget target;
    Window::MouseRect pane { 0, 0, 400, 300 };
    Window::LayoutVector area;
    int modifiers = 0;
    uint64_t tick = 10000;
    bool quick = false; // presses within the double-click time
};

} // namespace TestSupport
