// Draws the toolkit's 24 icons (32 x 32, alpha) and writes them as <id>.png into the
// folder given as the only argument. The PNGs beside this file were made by it; run it
// again (target icon_generator) after changing a picture and check the results in.
#include <QApplication>
#include <QDir>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>
#include <QtMath>

#include <cstdio>
#include <functional>

namespace {

const QColor white(245, 245, 245);
const QColor grey(140, 140, 140);
const QColor green(80, 200, 90);

// Round caps and joins reach half the pen's width beyond the given points, which matters for
// shapes close to the edge of the 32 pixel canvas.
QPen pen(const QColor& c, qreal w) { return QPen(c, w, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin); }

// The caller's colour is the sole difference between the three camera icons, so a change of shape
// here alters them all.
void camera(QPainter& p, const QColor& c)
{
    p.setPen(Qt::NoPen);
    p.setBrush(c);
    p.drawRoundedRect(QRectF(3, 10, 18, 14), 2, 2);
    p.drawPolygon(QPolygonF({ { 22, 15 }, { 29, 10 }, { 29, 24 }, { 22, 19 } }));
    p.drawEllipse(QPointF(8, 7), 3.5, 3.5);
    p.drawEllipse(QPointF(16, 7), 3.5, 3.5);
}

void arrow(QPainter& p, bool up)
{
    p.setPen(Qt::NoPen);
    p.setBrush(white);
    p.save();
    // The down arrow is the up arrow mirrored: y becomes 32 - y, so the tip at 8 lands at 24 and
    // the bar at 3 to 6 lands at 26 to 29. The save and restore around it keep the flip from later
    // drawing.
    if (!up) {
        p.translate(0, 32);
        p.scale(1, -1);
    }
    p.drawRect(QRectF(5, 3, 22, 3));
    p.drawPolygon(QPolygonF({ { 16, 8 }, { 26, 18 }, { 20, 18 }, { 20, 29 }, { 12, 29 }, { 12, 18 }, { 6, 18 } }));
    p.restore();
}

void loop(QPainter& p)
{
    p.setPen(pen(white, 3));
    p.setBrush(Qt::NoBrush);
    const QRectF r(6, 6, 20, 20);
    // Qt counts arc angles in sixteenths of a degree, counter-clockwise from three o'clock. The
    // arcs run from 20 to 160 and from 200 to 340 degrees, leaving gaps of 40 degrees at the sides
    // for the heads.
    p.drawArc(r, 20 * 16, 140 * 16);
    p.drawArc(r, 200 * 16, 140 * 16);
    p.setPen(Qt::NoPen);
    p.setBrush(white);
    // Heads at the arcs' ends, pointing along the turn.
    p.drawPolygon(QPolygonF({ { 20, 4 }, { 27, 10 }, { 18, 12 } }));
    p.drawPolygon(QPolygonF({ { 12, 28 }, { 5, 22 }, { 14, 20 } }));
}

void speaker(QPainter& p)
{
    p.setPen(Qt::NoPen);
    p.setBrush(white);
    p.drawPolygon(QPolygonF({ { 3, 12 }, { 9, 12 }, { 16, 5 }, { 16, 27 }, { 9, 20 }, { 3, 20 } }));
    p.setPen(pen(white, 2.2));
    p.setBrush(Qt::NoBrush);
    // Both waves start at -50 degrees and span 100, so they open evenly above and below the
    // horizontal on the right side.
    p.drawArc(QRectF(12, 10, 10, 12), -50 * 16, 100 * 16);
    p.drawArc(QRectF(10, 5, 18, 22), -50 * 16, 100 * 16);
}

void magnifier(QPainter& p, bool plus)
{
    p.setPen(pen(white, 3));
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(QPointF(13, 13), 9, 9);
    // The handle starts at (20, 20), just outside the lens of radius 9 around (13, 13), and the
    // pens' widths close the small gap.
    p.setPen(pen(white, 5));
    p.drawLine(QPointF(20, 20), QPointF(28, 28));
    if (plus) {
        p.setPen(pen(white, 2.5));
        p.drawLine(QPointF(13, 8), QPointF(13, 18));
        p.drawLine(QPointF(8, 13), QPointF(18, 13));
    }
}

void padlock(QPainter& p, bool open, const QColor& c)
{
    p.setPen(pen(c, 3));
    p.setBrush(Qt::NoBrush);
    QPainterPath shackle;
    shackle.moveTo(10, 15);
    shackle.lineTo(10, 10);
    // The arc starts at the left point (10, 10) and sweeps 180 degrees clockwise, over the top, to
    // (22, 10). The closed shackle then runs down to 15, inside the body, while the open one stops
    // short.
    shackle.arcTo(QRectF(10, 3, 12, 14), 180, -180);
    shackle.lineTo(22, open ? 9 : 15);
    p.save();
    if (open)
        p.translate(6, -2);
    p.drawPath(shackle);
    p.restore();
    p.setPen(Qt::NoPen);
    p.setBrush(c);
    // Drawn after the shackle so that the body covers the ends of its legs.
    p.drawRoundedRect(QRectF(6, 14, 20, 15), 2, 2);
    p.setBrush(QColor(0, 0, 0, 0));
    // Clear mode erases to transparency whatever the brush colour is, so the keyhole is a real
    // hole in the icon. The normal mode must come back afterwards, or later shapes would erase
    // too.
    p.setCompositionMode(QPainter::CompositionMode_Clear);
    p.drawEllipse(QPointF(16, 20), 2, 2);
    p.drawRect(QRectF(15.2, 20, 1.6, 5));
    p.setCompositionMode(QPainter::CompositionMode_SourceOver);
}

void scissors(QPainter& p, const QColor& c)
{
    QPen dotted(c, 1.5, Qt::DotLine);
    p.setPen(dotted);
    p.setBrush(Qt::NoBrush);
    p.drawRect(QRectF(2, 2, 28, 28));
    p.setPen(pen(c, 2.5));
    // The blades cross at x = 16, and each ends at the rim of the finger ring on the other side:
    // (21, 21) lies about 3.6 from the ring's centre (23, 24).
    p.drawLine(QPointF(9, 6), QPointF(21, 21));
    p.drawLine(QPointF(23, 6), QPointF(11, 21));
    p.drawEllipse(QPointF(9, 24), 3.5, 3.5);
    p.drawEllipse(QPointF(23, 24), 3.5, 3.5);
}

void link(QPainter& p, const QColor& c)
{
    p.setPen(pen(c, 3));
    p.setBrush(Qt::NoBrush);
    p.save();
    // With the origin at the centre, the two rings span -14 to 2 and -2 to 14 and so overlap by 4.
    // The turn of -45 degrees makes the chain rise to the right.
    p.translate(16, 16);
    p.rotate(-45);
    p.drawRoundedRect(QRectF(-14, -5, 16, 10), 5, 5);
    p.drawRoundedRect(QRectF(-2, -5, 16, 10), 5, 5);
    p.restore();
}

void film(QPainter& p)
{
    p.setPen(Qt::NoPen);
    p.setBrush(white);
    p.drawRect(QRectF(3, 5, 26, 22));
    p.setCompositionMode(QPainter::CompositionMode_Clear);
    // The holes start at x = 5, 10, 15, 20 and 25 and are 3 wide, so the last one ends at 28,
    // inside the strip's edge at 29.
    for (int i = 0; i < 5; ++i) {
        p.drawRect(QRectF(5 + i * 5, 7, 3, 3));
        p.drawRect(QRectF(5 + i * 5, 22, 3, 3));
    }
    p.drawRect(QRectF(6, 12, 9, 8));
    p.drawRect(QRectF(17, 12, 9, 8));
    p.setCompositionMode(QPainter::CompositionMode_SourceOver);
}

void picture(QPainter& p)
{
    p.setPen(pen(white, 2));
    p.setBrush(Qt::NoBrush);
    p.drawRect(QRectF(3, 5, 26, 22));
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(250, 210, 60));
    p.drawEllipse(QPointF(22, 11), 3, 3);
    p.setBrush(white);
    p.drawPolygon(QPolygonF({ { 4, 26 }, { 12, 14 }, { 18, 22 }, { 21, 18 }, { 28, 26 } }));
}

void gear(QPainter& p)
{
    p.setPen(Qt::NoPen);
    p.setBrush(white);
    QPolygonF teeth;
    // Radii alternate over 16 steps of 22.5 degrees, which gives 8 teeth. A step adds two points
    // 10 degrees apart: step 0 spans -5 to 5 at radius 14, step 1 spans 17.5 to 27.5 at radius
    // 10.5, and the lines between them form the flanks.
    for (int i = 0; i < 16; ++i) {
        const qreal a = (i * 22.5 - 5.0) * M_PI / 180.0;
        const qreal r = (i % 2 == 0) ? 14.0 : 10.5;
        const qreal b = a + 10.0 * M_PI / 180.0;
        teeth << QPointF(16 + r * qCos(a), 16 + r * qSin(a)) << QPointF(16 + r * qCos(b), 16 + r * qSin(b));
    }
    p.drawPolygon(teeth);
    p.setCompositionMode(QPainter::CompositionMode_Clear);
    p.drawEllipse(QPointF(16, 16), 4.5, 4.5);
    p.setCompositionMode(QPainter::CompositionMode_SourceOver);
}

// Uses the pen and brush the caller has set. The inner corners lie a quarter of the radius from
// the centre on both axes: a radius of 11 puts them 2.75 away, which gives four thin points.
void star(QPainter& p, qreal cx, qreal cy, qreal r)
{
    const qreal k = r * 0.25;
    p.drawPolygon(QPolygonF({ { cx, cy - r }, { cx + k, cy - k }, { cx + r, cy }, { cx + k, cy + k }, { cx, cy + r },
        { cx - k, cy + k }, { cx - r, cy }, { cx - k, cy - k } }));
}

void sparkles(QPainter& p)
{
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(255, 225, 90));
    star(p, 13, 18, 11);
    star(p, 25, 7, 5.5);
    star(p, 25, 26, 4);
}

void letterT(QPainter& p)
{
    p.setPen(Qt::NoPen);
    p.setBrush(white);
    p.drawRect(QRectF(5, 4, 22, 5));
    // The stem is 5 wide from 13.5, which centres it on x = 16 under the bar.
    p.drawRect(QRectF(13.5, 4, 5, 25));
}

void eyedropper(QPainter& p)
{
    p.save();
    // The tool is drawn upright around the origin and turned 45 degrees clockwise as a whole. The
    // bulb ends up at the upper right, and the tip at (0, 15) lands near (5.4, 26.6).
    p.translate(16, 16);
    p.rotate(45);
    p.setPen(Qt::NoPen);
    p.setBrush(white);
    p.drawRoundedRect(QRectF(-4, -16, 8, 8), 3, 3); // bulb
    p.drawRect(QRectF(-6, -8, 12, 3)); // collar
    p.setPen(pen(white, 1.5));
    p.setBrush(Qt::NoBrush);
    p.drawRect(QRectF(-2.5, -5, 5, 14)); // glass tube
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(90, 170, 255));
    // The liquid is 3 wide inside a tube 5 wide and ends at 9, where the tip begins.
    p.drawRect(QRectF(-1.5, 2, 3, 7));
    p.setBrush(white);
    p.drawPolygon(QPolygonF({ { -2.5, 9 }, { 2.5, 9 }, { 0, 15 } }));
    p.restore();
}

void clockFace(QPainter& p)
{
    p.setPen(pen(white, 2.5));
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(QPointF(16, 16), 12.5, 12.5);
    p.drawLine(QPointF(16, 16), QPointF(16, 8));
    p.drawLine(QPointF(16, 16), QPointF(22, 19));
}

void rgbCircles(QPainter& p)
{
    p.setPen(Qt::NoPen);
    // Plus mode adds the colours where the circles overlap, so red and green turn yellowish and
    // the middle goes towards white. The order of the circles doesn't matter for this.
    p.setCompositionMode(QPainter::CompositionMode_Plus);
    p.setBrush(QColor(230, 40, 40, 230));
    p.drawEllipse(QPointF(16, 11), 9, 9);
    p.setBrush(QColor(40, 200, 40, 230));
    p.drawEllipse(QPointF(11, 20), 9, 9);
    p.setBrush(QColor(50, 80, 240, 230));
    p.drawEllipse(QPointF(21, 20), 9, 9);
    p.setCompositionMode(QPainter::CompositionMode_SourceOver);
}

void stackedSquares(QPainter& p)
{
    // Runs from back to front so that nearer squares cover farther ones. Offsets of 15, 9 and 3
    // put the rear square at (15, 3) and the white front one at (3, 15), and the dark outline
    // keeps them apart.
    for (int i = 2; i >= 0; --i) {
        const qreal o = 3 + i * 6;
        p.setPen(pen(QColor(40, 40, 40), 1.5));
        p.setBrush(i == 0 ? white : (i == 1 ? QColor(200, 200, 200) : QColor(160, 160, 160)));
        p.drawRect(QRectF(o, 18 - o, 14, 14));
    }
}

// The id becomes the file name, so two entries with the same id would overwrite each other's
// picture.
struct Icon {
    int id;
    std::function<void(QPainter&)> draw;
};

} // namespace

int main(int argc, char** argv)
{
    // Qt takes the options it knows out of argc and argv here, so the arguments are counted after
    // this line.
    QApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: icon_generator <output folder>\n");
        return 2;
    }
    // Plain functions are stored directly; those that need a colour or a flag are wrapped in a
    // lambda that supplies it.
    const Icon icons[] = {
        { 136, [](QPainter& p) { camera(p, green); } },
        { 138, [](QPainter& p) { camera(p, white); } },
        { 137, [](QPainter& p) { camera(p, grey); } },
        { 133, [](QPainter& p) { arrow(p, true); } },
        { 134, [](QPainter& p) { arrow(p, false); } },
        { 141, loop },
        { 142, speaker },
        { 149, [](QPainter& p) { magnifier(p, true); } },
        { 144, [](QPainter& p) { padlock(p, false, white); } },
        { 145, [](QPainter& p) { padlock(p, true, grey); } },
        { 147, [](QPainter& p) { scissors(p, white); } },
        { 148, [](QPainter& p) { scissors(p, grey); } },
        { 152, [](QPainter& p) { link(p, white); } },
        { 153, [](QPainter& p) { link(p, grey); } },
        { 150, film },
        { 151, picture },
        { 154, gear },
        { 155, sparkles },
        { 156, letterT },
        { 157, eyedropper },
        { 159, clockFace },
        { 160, rgbCircles },
        { 162, stackedSquares },
        { 163, [](QPainter& p) { magnifier(p, false); } },
    };
    // The folder isn't created here. If it doesn't exist, the first save fails and the program
    // returns 1.
    const QDir dir(QString::fromLocal8Bit(argv[1]));
    for (const Icon& icon : icons) {
        QImage image(32, 32, QImage::Format_ARGB32_Premultiplied);
        // A new QImage has undefined pixels, so it must be cleared before anything is drawn on it.
        image.fill(Qt::transparent);
        // A new painter for each icon means that a pen, brush or mode left behind by one drawing
        // can't reach the next.
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        icon.draw(painter);
        // The painter must be finished with the image before the image is saved.
        painter.end();
        const QString path = dir.filePath(QString::number(icon.id) + ".png");
        // The first failure ends the run. Icons saved before it stay on disk.
        if (!image.save(path, "PNG")) {
            std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
            return 1;
        }
    }
    return 0;
}
