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

template class SurfaceDrawing<Canvas>;
template class SurfaceDrawing<Painter>;

} // namespace Window
