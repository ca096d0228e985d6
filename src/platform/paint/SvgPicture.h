// A vector drawing read from SVG text, whose element tree can be recoloured and resized
// before it is painted onto a canvas.
#pragma once

#include <memory>
#include <string>

#include "platform/paint/Canvas.h"

namespace Platform::Paint {

class SvgPicture {
public:
    // Throws std::runtime_error with a readable reason (line and column) when the text
    // is not a well-formed SVG drawing.
    explicit SvgPicture(const std::string& text);
    ~SvgPicture();

    // True when every colour fill of the drawing has the same red, green and blue.
    bool isMonochrome() const { return monochrome; }
    // True when no element has a colour fill at all.
    bool hasNoFill() const { return noFill; }
    // True when the root gives its own width or height.
    bool isSized() const { return sized; }

    // Sets the root's fill (the default every element inherits).
    void setRootFill(Colour colour);
    // Sets every colour fill of the drawing.
    void setColour(Colour colour);
    void setSize(uint32_t width, uint32_t height);

    // Paints the drawing scaled into the whole canvas. Throws std::runtime_error when
    // the renderer cannot read the edited drawing.
    void render(Canvas& canvas) const;

private:
    struct Tree;
    std::unique_ptr<Tree> tree;
    bool monochrome = true;
    bool noFill = true;
    bool sized = false;
};

} // namespace Platform::Paint
