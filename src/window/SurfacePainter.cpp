// Forwards the toolkit's drawing calls to the surface.
#include "window/SurfacePainter.h"

#include "platform/gui/Surface.h"

namespace Window {

void SurfacePainter::drawLine(float x1, float y1, float x2, float y2, float width, uint32_t argb)
{
    surface_.drawLine(x1, y1, x2, y2, width, argb);
}

// The points are handed on without a copy, so xy must stay valid for the length of the call.
void SurfacePainter::fillPolygon(const float* xy, int points, uint32_t argb) { surface_.fillPolygon(xy, points, argb); }

void SurfacePainter::fillEllipse(float x, float y, float w, float h, uint32_t argb)
{
    surface_.fillEllipse(x, y, w, h, argb);
}

// Two sizes go to the surface: w and h for the place drawn into, and the bitmap's own width and
// height for its pixels.
void SurfacePainter::drawBitmap(int x, int y, int w, int h, const Bitmap& bitmap, float opacity)
{
    surface_.drawImage(x, y, w, h, bitmap.pixels, bitmap.width, bitmap.height, opacity);
}

// Shortening the text is left to the surface; here the format is only split into family and size.
void SurfacePainter::drawElidedText(
    int x, int y, int w, int h, const std::wstring& text, uint32_t argb, const TextFormat& format)
{
    surface_.drawElidedText(x, y, w, h, text, argb, format.family, format.pixelSize);
}

} // namespace Window
