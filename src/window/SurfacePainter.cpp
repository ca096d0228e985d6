// Forwards the toolkit's drawing calls to the surface.
#include "window/SurfacePainter.h"

#include "platform/gui/Surface.h"

namespace Window {

void SurfacePainter::fillRect(int x, int y, int w, int h, uint32_t argb) { surface_.fillRect(x, y, w, h, argb); }

void SurfacePainter::drawText(
    int x, int y, int w, int h, const std::wstring& text, uint32_t argb, const TextFormat& format)
{
    surface_.drawText(x, y, w, h, text, argb, format.family, format.pixelSize);
}

void SurfacePainter::measureText(const std::wstring& text, const TextFormat& format, int& width, int& height)
{
    surface_.measureText(text, format.family, format.pixelSize, width, height);
}

} // namespace Window
