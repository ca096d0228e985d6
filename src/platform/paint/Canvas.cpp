// Canvas drawing through QPainter on a half-float or alpha-8 QImage.
#include "platform/paint/Canvas.h"

#include <QPainter>
#include <QPen>
#include <algorithm>
#include <cmath>
#include <optional>
#include <stdexcept>
#include <string>

#include "platform/paint/CanvasImage.h"
#include "platform/paint/HalfFloatBlend.h"

namespace Platform::Paint {

QPainterPath toPainterPath(const Path& path)
{
    QPainterPath result;
    // QPainterPath defaults to odd-even filling, where overlapping subpaths cut holes; with
    // winding, overlaps that run the same way stay filled.
    result.setFillRule(Qt::WindingFill);
    for (const Path::Element& element : path.elements()) {
        // A move or line reads one point, a cubic three (two control points, then the end), and a
        // close none.
        const Point* p = element.points;
        switch (element.verb) {
        case Path::Verb::moveTo:
            result.moveTo(p[0].x, p[0].y);
            break;
        case Path::Verb::lineTo:
            result.lineTo(p[0].x, p[0].y);
            break;
        case Path::Verb::cubicTo:
            result.cubicTo(p[0].x, p[0].y, p[1].x, p[1].y, p[2].x, p[2].y);
            break;
        case Path::Verb::close:
            result.closeSubpath();
            break;
        }
    }
    return result;
}

QColor toQColor(Colour colour) { return QColor::fromRgbF(colour.r, colour.g, colour.b, colour.a); }

namespace {

QImage::Format qtFormat(CanvasFormat format)
{
    // The colour format takes four 16-bit floats, 8 bytes a pixel, which blendUnscaled relies on
    // in its offsets.
    return format == CanvasFormat::colour ? QImage::Format_RGBA16FPx4_Premultiplied : QImage::Format_Alpha8;
}

// Session painters and single-call painters both get these hints, so drawing looks the same either
// way.
void prepare(QPainter& painter)
{
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
}

// The session's painter (state saved and restored around the call), or a painter of
// its own for this call.
class Painter {
public:
    // Qt allows one active painter on an image at a time, so an open session's painter has to be
    // reused. Saving its state keeps a blend mode, opacity or offset set by one call from reaching
    // the next, while a clip from pushClip still applies.
    explicit Painter(Canvas::Image& picture)
    {
        if (picture.session) {
            painter = picture.session.get();
            painter->save();
        } else {
            own.emplace(&picture.image);
            painter = &*own;
            prepare(*painter);
        }
    }
    ~Painter()
    {
        // A painter of its own needs no restore: it finishes when own is destroyed. Only the
        // session's painter has a saved state to undo.
        if (!own)
            painter->restore();
    }
    Painter(const Painter&) = delete;
    Painter& operator=(const Painter&) = delete;
    QPainter* operator->() { return painter; }

private:
    std::optional<QPainter> own;
    // Points at the session's painter or into own, so a copy would refer to the original's painter
    // and restore twice.
    QPainter* painter;
};

// Draws source onto target unscaled with its top left at (left, top), blending rows
// directly, when QPainter would do nothing more: both half-float colour pictures, whole
// pixels, full opacity, and a session painter (if any) that is not moved, clipped or set
// to another blend. False leaves the drawing to QPainter.
bool blendUnscaled(
    Canvas::Image& target, const QImage& source, double left, double top, double right, double bottom, float opacity)
{
    constexpr QImage::Format format = QImage::Format_RGBA16FPx4_Premultiplied;
    QImage& image = target.image;
    if (opacity != 1 || image.format() != format || source.format() != format || !HalfFloatBlend::available())
        return false;
    // Whole-pixel position and unchanged size: a 100-pixel-wide source fits from 10 to 110, but
    // 10.5 to 110.5 needs resampling and 10 to 111 scaling. The 1e9 bound keeps the conversion to
    // integers in range.
    if (left != std::floor(left) || top != std::floor(top) || right - left != source.width()
        || bottom - top != source.height() || std::abs(left) > 1e9 || std::abs(top) > 1e9)
        return false;
    // Rows written directly bypass the painter, so any clip, transform, blend mode or opacity set
    // on it would be ignored.
    if (const QPainter* painter = target.session.get())
        if (painter->transform().type() != QTransform::TxNone || painter->hasClipping()
            || painter->compositionMode() != QPainter::CompositionMode_SourceOver || painter->opacity() != 1)
            return false;
    const auto x = static_cast<int64_t>(left);
    const auto y = static_cast<int64_t>(top);
    // The overlap of source and target. A 100-pixel-wide source at x = -20 on a 50-pixel-wide
    // target covers columns 0 to 49 and is read from its column 20 on.
    const int64_t firstX = std::max<int64_t>(0, x);
    const int64_t firstY = std::max<int64_t>(0, y);
    const int64_t endX = std::min<int64_t>(image.width(), x + source.width());
    const int64_t endY = std::min<int64_t>(image.height(), y + source.height());
    // Nothing overlaps, so the drawing is complete and QPainter is not needed.
    if (endX <= firstX || endY <= firstY)
        return true;
    // One detach for the whole picture rather than one a row.
    uint8_t* const to = image.bits() + firstY * image.bytesPerLine() + firstX * 8;
    // constBits does not detach, so reading never copies the source's pixels.
    const uint8_t* const from = source.constBits() + (firstY - y) * source.bytesPerLine() + (firstX - x) * 8;
    for (int64_t row = 0; row < endY - firstY; ++row)
        HalfFloatBlend::blend(reinterpret_cast<uint16_t*>(to + row * image.bytesPerLine()),
            reinterpret_cast<const uint16_t*>(from + row * source.bytesPerLine()), static_cast<size_t>(endX - firstX));
    return true;
}

} // namespace

Canvas::Canvas(uint32_t width, uint32_t height, CanvasFormat format)
    : picture(std::make_unique<Image>())
{
    picture->image = QImage(static_cast<int>(width), static_cast<int>(height), qtFormat(format));
    // A width or height of 0 also gives a null image, but that is no error: the drawing calls test
    // for it and do nothing.
    if (width && height && picture->image.isNull())
        throw std::runtime_error(
            "a picture of " + std::to_string(width) + "x" + std::to_string(height) + " pixels cannot be allocated");
    // QImage leaves new pixels uninitialised.
    picture->image.fill(Qt::transparent);
}

// Defaulted here because the unique_ptr needs the complete Image type, which the header only
// declares.
Canvas::~Canvas() = default;
// The Image stays at its heap address, so an open session's painter remains valid after a move.
// The moved-from canvas has no picture and may only be destroyed or assigned to.
Canvas::Canvas(Canvas&&) noexcept = default;
Canvas& Canvas::operator=(Canvas&&) noexcept = default;

uint32_t Canvas::width() const { return static_cast<uint32_t>(picture->image.width()); }
uint32_t Canvas::height() const { return static_cast<uint32_t>(picture->image.height()); }
CanvasFormat Canvas::format() const
{
    return picture->image.format() == QImage::Format_Alpha8 ? CanvasFormat::mask : CanvasFormat::colour;
}

Canvas::Image& Canvas::image() { return *picture; }
const Canvas::Image& Canvas::image() const { return *picture; }

void Canvas::beginPaint()
{
    if (picture->image.isNull() || picture->session)
        return;
    picture->session = std::make_unique<QPainter>(&picture->image);
    prepare(*picture->session);
}

void Canvas::endPaint() { picture->session.reset(); }

void Canvas::pushClip(double left, double top, double right, double bottom)
{
    if (!picture->session)
        return;
    // The saved state is what popClip restores, so each push needs its pop within the same
    // session. Clips intersect: 0 to 100 followed by 50 to 200 leaves 50 to 100.
    picture->session->save();
    picture->session->setClipRect(QRectF(left, top, right - left, bottom - top), Qt::IntersectClip);
}

void Canvas::popClip()
{
    if (picture->session)
        picture->session->restore();
}

void Canvas::clear(Colour colour)
{
    if (picture->image.isNull())
        return;
    if (picture->session) {
        Painter painter(*picture);
        // Source mode overwrites instead of blending, so a transparent colour really clears. Going
        // through the session's painter also means that a pushed clip limits the area.
        painter->setCompositionMode(QPainter::CompositionMode_Source);
        painter->fillRect(picture->image.rect(), toQColor(colour));
        return;
    }
    picture->image.fill(toQColor(colour));
}

void Canvas::fillRect(double left, double top, double right, double bottom, Colour colour)
{
    if (picture->image.isNull())
        return;
    Painter painter(*picture);
    painter->fillRect(QRectF(left, top, right - left, bottom - top), toQColor(colour));
}

void Canvas::fillPath(const Path& path, Colour colour)
{
    if (picture->image.isNull())
        return;
    Painter painter(*picture);
    painter->fillPath(toPainterPath(path), toQColor(colour));
}

void Canvas::strokePath(const Path& path, Colour colour, double width, LineStyle style)
{
    if (picture->image.isNull())
        return;
    Painter painter(*picture);
    // Qt treats a pen of width 0 as cosmetic: it draws a one-pixel line, not nothing.
    QPen pen(toQColor(colour), width);
    pen.setCapStyle(style == LineStyle::round ? Qt::RoundCap : Qt::FlatCap);
    // Flat style means mitred corners; flat and bevel both end open lines with flat caps.
    pen.setJoinStyle(style == LineStyle::round ? Qt::RoundJoin
            : style == LineStyle::bevel        ? Qt::BevelJoin
                                               : Qt::MiterJoin);
    painter->strokePath(toPainterPath(path), pen);
}

void Canvas::drawOutlined(
    const Path& path, double edgeWidth, LineStyle style, const OutlinedLayer* layers, size_t layerCount)
{
    if (picture->image.isNull() || path.empty())
        return;
    const QPainterPath shape = toPainterPath(path);
    QPainterPath outline;
    if (edgeWidth > 0) {
        QPainterPathStroker stroker;
        stroker.setWidth(edgeWidth);
        stroker.setCapStyle(style == LineStyle::round ? Qt::RoundCap : Qt::FlatCap);
        stroker.setJoinStyle(style == LineStyle::round ? Qt::RoundJoin
                : style == LineStyle::bevel            ? Qt::BevelJoin
                                                       : Qt::MiterJoin);
        // The stroke becomes a fillable shape centred on the path: an edgeWidth of 4 reaches 2
        // pixels to either side.
        outline = stroker.createStroke(shape);
    }
    Painter painter(*picture);
    for (size_t i = 0; i < layerCount; ++i) {
        const OutlinedLayer& layer = layers[i];
        // Each layer's offset starts from the same origin; without the restore below, the offsets
        // would add up.
        painter->save();
        painter->translate(layer.dx, layer.dy);
        if (edgeWidth > 0)
            painter->fillPath(outline, toQColor(layer.edge));
        // Painted after the edge, so an opaque fill hides the inner half of the stroke.
        painter->fillPath(shape, toQColor(layer.fill));
        painter->restore();
    }
}

void Canvas::drawCanvas(
    const Canvas& source, double left, double top, double right, double bottom, float opacity, bool smooth)
{
    if (picture->image.isNull() || source.picture->image.isNull())
        return;
    // True also covers a source that lies wholly outside the target.
    if (blendUnscaled(*picture, source.picture->image, left, top, right, bottom, opacity))
        return;
    Painter painter(*picture);
    // Overrides the hint from prepare for this call only; the Painter's destructor brings a
    // session's hint and opacity back.
    painter->setRenderHint(QPainter::SmoothPixmapTransform, smooth);
    painter->setOpacity(opacity);
    painter->drawImage(QRectF(left, top, right - left, bottom - top), source.picture->image);
}

void Canvas::copyFrom(const Canvas& source, int32_t x, int32_t y)
{
    if (picture->image.isNull())
        return;
    Painter painter(*picture);
    // Source mode lets transparent pixels replace what was there. The fill comes first because
    // drawImage touches only the area the source covers.
    painter->setCompositionMode(QPainter::CompositionMode_Source);
    painter->fillRect(picture->image.rect(), Qt::transparent);
    // The negative offset brings source pixel (x, y) to (0, 0): with x = 10, target column 0 shows
    // source column 10.
    painter->drawImage(QPoint(-x, -y), source.picture->image);
}

void Canvas::drawRgba8(const uint8_t* pixels, uint32_t width, uint32_t height, double x, double y)
{
    if (picture->image.isNull() || !width || !height)
        return;
    // Wraps the caller's memory without copying, so pixels must stay valid during the call and
    // hold rows of exactly width * 4 bytes.
    const QImage source(pixels, static_cast<int>(width), static_cast<int>(height), static_cast<int>(width * 4),
        QImage::Format_RGBA8888);
    Painter painter(*picture);
    painter->drawImage(QPointF(x, y), source);
}

// The pointer holds only until the picture is next changed, moved into or destroyed.
const uint8_t* Canvas::bits() const { return picture->image.constBits(); }
// Step between rows by this, not by the width: QImage pads rows to 4 bytes, so a mask 5 pixels
// wide has a pitch of 8.
uint32_t Canvas::pitch() const { return static_cast<uint32_t>(picture->image.bytesPerLine()); }

} // namespace Platform::Paint
