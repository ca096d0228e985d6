// A canvas that records what is drawn, with clip scopes resolved into absolute
// coordinates, so drawing code can be checked without a window.
#pragma once

#include <string>
#include <vector>

#include "window/Canvas.h"

namespace TimelineTest {

// Stands in for a real canvas by turning draw calls into a flat list of shapes in drawing order.
// Clip scopes form a stack of origins, and add shifts each shape by the top one before storing it.
// Tests then look shapes up by kind and y position. Details such as line width, dash and text
// format are dropped.
class RecordingCanvas : public Window::Canvas {
public:
    struct Shape {
        std::string kind; // fill, gradient, vgradient, text, line, outline, triangle
        // x1 and y1 are a far corner or second point, not a size.
        float x0, y0, x1, y1;
        uint32_t argb;
        std::wstring text;
    };

    void fillRect(int x, int y, int w, int h, uint32_t argb) override { add("fill", x, y, x + w, y + h, argb); }
    void drawText(
        int x, int y, int w, int h, const std::wstring& text, uint32_t argb, const Window::TextFormat&) override
    {
        add("text", x, y, x + w, y + h, argb, text);
    }
    void measureText(const std::wstring& text, const Window::TextFormat& format, int& width, int& height) override
    {
        // Fixed metrics, independent of installed fonts: 4 characters at pixel size 12 measure 24
        // by 16.
        width = static_cast<int>(text.size()) * format.pixelSize / 2;
        height = format.pixelSize + 4;
    }
    // Origins add up: (5, 5) inside (10, 20) gives (15, 25). The clip size is ignored, so shapes
    // outside the clip are recorded too.
    void pushClip(int x, int y, int, int) override { origins.push_back({ originX() + x, originY() + y }); }
    // Needs a matching pushClip, as popping an empty vector is undefined.
    void popClip() override { origins.pop_back(); }
    void fillHorizontalGradient(int x, int y, int w, int h, uint32_t left, uint32_t) override
    {
        // Keeps the first colour of the gradient only.
        add("gradient", x, y, x + w, y + h, left);
    }
    void fillVerticalGradient(int x, int y, int w, int h, uint32_t top, uint32_t) override
    {
        add("vgradient", x, y, x + w, y + h, top);
    }
    void drawLine(float x0, float y0, float x1, float y1, uint32_t argb, float, Dash) override
    {
        add("line", x0, y0, x1, y1, argb);
    }
    void drawRectOutline(float l, float t, float r, float b, uint32_t argb, float, Dash) override
    {
        add("outline", l, t, r, b, argb);
    }
    void fillTriangle(float x0, float y0, float x1, float y1, float, float, uint32_t argb) override
    {
        // The third corner is not kept.
        add("triangle", x0, y0, x1, y1, argb);
    }

    // Shapes of a kind whose top edge lies at y (absolute).
    std::vector<Shape> find(const std::string& kind, float top) const
    {
        std::vector<Shape> found;
        // An exact float comparison; for lines and triangles y0 is the first point, which need not
        // be the topmost.
        for (const auto& shape : shapes)
            if (shape.kind == kind && shape.y0 == top)
                found.push_back(shape);
        return found;
    }

    // Grows with every draw call and is not emptied by this class.
    std::vector<Shape> shapes;

private:
    struct Origin {
        int x;
        int y;
    };
    int originX() const { return origins.empty() ? 0 : origins.back().x; }
    int originY() const { return origins.empty() ? 0 : origins.back().y; }
    void add(const char* kind, float x0, float y0, float x1, float y1, uint32_t argb, std::wstring text = {})
    {
        shapes.push_back(
            { kind, x0 + originX(), y0 + originY(), x1 + originX(), y1 + originY(), argb, std::move(text) });
    }
    std::vector<Origin> origins;
};

} // namespace TimelineTest
