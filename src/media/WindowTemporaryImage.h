// A vertical strip of a pane's picture saved and drawn back later, so that a pane can
// paint a moving marker over itself and restore what was underneath without redrawing.
#pragma once

#include <cstdint>
#include <memory>

#include "platform/paint/Canvas.h"

namespace Media {

class RenderTarget;

class WindowTemporaryImage {
public:
    // Saves the pane's strip from x over width × height (y is always 0); a bitmap of the
    // same size is reused.
    void pushImage(RenderTarget& pane, int32_t stripX, int32_t stripWidth, int32_t stripHeight);
    // Draws the saved strip back where it came from.
    void popImage();

    int32_t x = 0, y = 0, width = 0, height = 0;

private:
    RenderTarget* target = nullptr;
    int32_t originX = 0, originY = 0;
    std::unique_ptr<Platform::Paint::Canvas> bitmap;
    friend struct WindowTemporaryImageProbe; // tests check that a strip of the same size reuses the bitmap
};

} // namespace Media
