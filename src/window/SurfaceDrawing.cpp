/*
 * Passes drawing calls on to the surface given at construction, splitting a text format into
 * family and pixel size and a bitmap into its pixels and dimensions. No paint scope is opened or
 * ended here, so the caller must have one open while drawing. The member templates are defined in
 * this source file, and the instantiations at the end provide them to users of the header.
 */
#include "window/SurfaceDrawing.h"

#include "platform/gui/Surface.h"

namespace Window {

template <class Base> void SurfaceDrawing<Base>::fillRect(int x, int y, int w, int h, uint32_t argb)
{
    surface_.fillRect(x, y, w, h, argb);
}

template <class Base>
void SurfaceDrawing<Base>::drawText(
    int x, int y, int w, int h, const std::wstring& text, uint32_t argb, const TextFormat& format)
{
    surface_.drawText(x, y, w, h, text, argb, format.family, format.pixelSize);
}

template <class Base>
void SurfaceDrawing<Base>::measureText(const std::wstring& text, const TextFormat& format, int& width, int& height)
{
    surface_.measureText(text, format.family, format.pixelSize, width, height);
}

template <class Base>
void SurfaceDrawing<Base>::drawLine(float x1, float y1, float x2, float y2, float width, uint32_t argb)
{
    surface_.drawLine(x1, y1, x2, y2, width, argb);
}

template <class Base> void SurfaceDrawing<Base>::fillPolygon(const float* xy, int points, uint32_t argb)
{
    surface_.fillPolygon(xy, points, argb);
}

template <class Base> void SurfaceDrawing<Base>::fillEllipse(float x, float y, float w, float h, uint32_t argb)
{
    surface_.fillEllipse(x, y, w, h, argb);
}

template <class Base>
void SurfaceDrawing<Base>::drawBitmap(int x, int y, int w, int h, const Bitmap& bitmap, float opacity)
{
    surface_.drawImage(x, y, w, h, bitmap.pixels, bitmap.width, bitmap.height, opacity);
}

template <class Base>
void SurfaceDrawing<Base>::drawElidedText(
    int x, int y, int w, int h, const std::wstring& text, uint32_t argb, const TextFormat& format)
{
    surface_.drawElidedText(x, y, w, h, text, argb, format.family, format.pixelSize);
}

// These match the extern declarations in the header. Another base class would need a line in both
// places, or its members would be missing at link time.
template class SurfaceDrawing<Canvas>;
template class SurfaceDrawing<Painter>;

} // namespace Window
