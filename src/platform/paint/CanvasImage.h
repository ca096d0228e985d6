// The Qt picture behind a canvas, for the other drawing classes of this library only.
#pragma once

#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <memory>

#include "platform/paint/Canvas.h"

namespace Platform::Paint {

struct Canvas::Image {
    QImage image;
    // The painter of an open painting session (see Canvas::beginPaint), else null.
    std::unique_ptr<QPainter> session;
};

QPainterPath toPainterPath(const Path& path);
QColor toQColor(Colour colour);

} // namespace Platform::Paint
