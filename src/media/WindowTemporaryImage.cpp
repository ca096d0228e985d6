// Saving and restoring a strip of a pane's picture.
#include "media/WindowTemporaryImage.h"

#include "media/RenderTarget.h"

namespace Media {

// Copies a strip of the window under a pane into a bitmap, and later draws it back at the same
// place. pushImage records the pane and its origin for popImage, so the pane must still exist when
// popImage runs.
void WindowTemporaryImage::pushImage(RenderTarget& pane, int32_t stripX, int32_t stripWidth, int32_t stripHeight)
{
    target = &pane;
    originX = pane.x;
    originY = pane.y;
    const Platform::Paint::Canvas* window = pane.getWindow().target;
    if (!bitmap || static_cast<int32_t>(bitmap->width()) != stripWidth
        || static_cast<int32_t>(bitmap->height()) != stripHeight) {
        // Frees the old bitmap before the new one is allocated, so both are never held together.
        bitmap.reset();
        bitmap = std::make_unique<Platform::Paint::Canvas>(static_cast<uint32_t>(std::max(0, stripWidth)),
            static_cast<uint32_t>(std::max(0, stripHeight)),
            window ? window->format() : Platform::Paint::CanvasFormat::colour);
    }
    x = stripX;
    y = 0;
    width = stripWidth;
    height = stripHeight;
    if (window)
        bitmap->copyFrom(*window, originX + x, originY);
}

void WindowTemporaryImage::popImage()
{
    if (!target || !bitmap || !target->getWindow().target)
        return;
    target->beginWindowDraw();
    // Uses the origin saved by pushImage, not the pane's present one. The bitmap is kept for the
    // next push.
    target->getWindow().target->drawCanvas(
        *bitmap, originX + x, originY + y, originX + x + width, originY + y + height, 1.0f, false);
    target->endDraw();
}

} // namespace Media
