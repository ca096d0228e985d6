// The Qt picture behind a canvas, for the other drawing classes of this library only.
#pragma once

#include <QImage>
#include <QPainterPath>

#include "platform/paint/Canvas.h"

namespace Platform::Paint {

struct Canvas::Image {
    QImage image;
};

QPainterPath toPainterPath(const Path& path);
QColor toQColor(Colour colour);

} // namespace Platform::Paint
