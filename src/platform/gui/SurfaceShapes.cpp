// The shapes over the QPainter of the surface's open drawing scope.
#include "platform/gui/SurfaceShapes.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QPen>

#include "platform/gui/Surface.h"

namespace Platform::Gui {
namespace {

// Paints gradients, lines, outlines and triangles with the QPainter that painterOf fetches from
// the surface on each call. A drawing scope must be open, as the pointer is used unchecked. The
// stroking methods build their pen in one helper and bracket its use with save and restore, so the
// caller's painter state survives; the fills pass their colours directly and change no state.
QPainter& painterOf(Surface& surface) { return *static_cast<QPainter*>(surface.activePainter()); }

QPen pen(uint32_t argb, float width, int dash)
{
    QPen result(QColor::fromRgba(argb));
    result.setWidthF(width);
    result.setCapStyle(Qt::FlatCap);
    // Qt counts dash lengths in pen widths, so dividing keeps them at three pixels: width 2 gives
    // 1.5 units, and 1.5 × 2 = 3.
    if (dash == 1)
        result.setDashPattern({ 3.0 / width, 3.0 / width });
    else if (dash == 2)
        result.setStyle(Qt::DashLine);
    return result;
}

} // namespace

void SurfaceShapes::fillGradient(
    Surface& surface, int x, int y, int w, int h, uint32_t first, uint32_t second, bool horizontal)
{
    // The colours change only along the axis between these two points; the coordinate that stays
    // equal leaves the other direction uniform.
    QLinearGradient gradient(x, y, horizontal ? x + w : x, horizontal ? y : y + h);
    gradient.setColorAt(0, QColor::fromRgba(first));
    gradient.setColorAt(1, QColor::fromRgba(second));
    painterOf(surface).fillRect(QRectF(x, y, w, h), gradient);
}

void SurfaceShapes::drawLine(
    Surface& surface, float x0, float y0, float x1, float y1, uint32_t argb, float width, int dash)
{
    QPainter& painter = painterOf(surface);
    painter.save();
    painter.setPen(pen(argb, width, dash));
    painter.drawLine(QPointF(x0, y0), QPointF(x1, y1));
    painter.restore();
}

void SurfaceShapes::drawRectOutline(
    Surface& surface, float left, float top, float right, float bottom, uint32_t argb, float width, int dash)
{
    QPainter& painter = painterOf(surface);
    painter.save();
    painter.setPen(pen(argb, width, dash));
    // Without this, a brush already set on the painter would fill the inside.
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(QRectF(QPointF(left, top), QPointF(right, bottom)));
    painter.restore();
}

void SurfaceShapes::fillTriangle(
    Surface& surface, float x0, float y0, float x1, float y1, float x2, float y2, uint32_t argb)
{
    QPainterPath path;
    path.moveTo(x0, y0);
    path.lineTo(x1, y1);
    path.lineTo(x2, y2);
    path.closeSubpath();
    painterOf(surface).fillPath(path, QColor::fromRgba(argb));
}

} // namespace Platform::Gui
