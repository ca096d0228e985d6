/*
 * Shows a preview pane's picture in a toolkit widget and turns the toolkit's mouse, key, wheel and
 * drop events into calls on the pane. A new frame arrives through the pane's pictureChanged
 * callback, is turned into a QImage once by takePicture, and is then drawn by however many paints
 * follow. Each paint first gives the view its size and the picture's size, then draws the picture,
 * the anchors over it and the meter beside it, and last queues the scroll bar layout. A press
 * starts either a scrub or an anchor interaction, depending on the pane's kind, and later moves
 * and the release follow that choice.
 */
#include "ui/preview/PreviewWidget.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <functional>
#include <map>
#include <optional>

#include <QApplication>
#include <QContextMenuEvent>
#include <QCoreApplication>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFontMetrics>
#include <QImage>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QRegion>
#include <QUrl>
#include <QWheelEvent>
#include <QWidget>

#include "edit/Project.h"
#include "edit/Scene.h"
#include "foundation/IniFile.h"
#include "foundation/StringHelper.h"
#include "platform/gui/Clipboard.h"
#include "platform/gui/Surface.h"
#include "render/MoviePlayerService.h"
#include "ui/preview/PreviewDropTarget.h"
#include "ui/preview/PreviewEditComponent.h"
#include "window/PopupMenu.h"
#include "window/StyleBrushList.h"

namespace Component {

namespace {

constexpr int defaultLevelMeterWidth = 24;

// Components outside 0 to 1 are limited first, so a brush value of 1.4 gives full intensity
// instead of an invalid colour.
QColor toColour(const std::array<float, 4>& c)
{
    return QColor::fromRgbF(std::clamp(c[0], 0.0f, 1.0f), std::clamp(c[1], 0.0f, 1.0f), std::clamp(c[2], 0.0f, 1.0f),
        std::clamp(c[3], 0.0f, 1.0f));
}

QPointF toPoint(Preview::Point2 p) { return { p.x, p.y }; }

} // namespace

// The style colours by their names in the "Color" section.
class StyleColours {
public:
    // Without a style store both members stay empty, and get then answers with its fallback for
    // any name.
    explicit StyleColours(const System::IniFile* style)
    {
        if (!style)
            return;
        brushes_.emplace(*style);
        for (int id = 0; id < Window::StyleBrushList::count; ++id)
            ids_.emplace(Window::StyleBrushList::entryName(id), id);
    }
    // A missing store, an unknown name and a brush that throws while being read all end in the
    // fallback, so painting goes on with a broken style. Of a brush that is found, the start
    // colour alone is used.
    QColor get(const std::string& name, QColor fallback = Qt::white)
    {
        auto found = ids_.find(name);
        if (!brushes_ || found == ids_.end())
            return fallback;
        try {
            return toColour(brushes_->get(found->second).start);
        } catch (const std::exception&) {
            return fallback;
        }
    }

private:
    std::optional<Window::StyleBrushList> brushes_;
    std::map<std::string, int> ids_;
};

// The anchor overlay on a QPainter.
class PainterCanvas : public Preview::AnchorCanvas {
public:
    PainterCanvas(QPainter& painter, StyleColours& colours)
        : painter_(painter)
        , colours_(colours)
    {
    }
    void line(Preview::Point2 a, Preview::Point2 b, const Preview::Brush& brush, float width, bool dashed) override
    {
        stroke(brush, width, dashed);
        painter_.drawLine(toPoint(a), toPoint(b));
    }
    void circle(Preview::Point2 c, float radius, const Preview::Brush& brush, float width, bool dashed) override
    {
        stroke(brush, width, dashed);
        painter_.setBrush(Qt::NoBrush);
        painter_.drawEllipse(toPoint(c), radius, radius);
    }
    // The pen is switched off because an outline left from an earlier stroke would widen the disc
    // beyond its radius.
    void disc(Preview::Point2 c, float radius, const Preview::Brush& brush) override
    {
        painter_.setPen(Qt::NoPen);
        painter_.setBrush(colour(brush));
        painter_.drawEllipse(toPoint(c), radius, radius);
    }
    void polygon(
        const std::vector<Preview::Point2>& points, const Preview::Brush& brush, float width, bool dashed) override
    {
        QPolygonF shape;
        for (const auto& p : points)
            shape << toPoint(p);
        stroke(brush, width, dashed);
        painter_.setBrush(Qt::NoBrush);
        painter_.drawPolygon(shape);
    }
    void rectangle(Preview::Point2 a, Preview::Point2 b, const Preview::Brush& brush, float width) override
    {
        stroke(brush, width, false);
        painter_.setBrush(Qt::NoBrush);
        painter_.drawRect(QRectF(toPoint(a), toPoint(b)));
    }
    void fillRectangle(Preview::Point2 a, Preview::Point2 b, const Preview::Brush& brush) override
    {
        painter_.fillRect(QRectF(toPoint(a), toPoint(b)), colour(brush));
    }
    // The image number indexes the five tints directly, so it must lie in 0 to 4. The marks inside
    // are placed by fixed pixel offsets from the box's edges and centre, and do not scale with the
    // box.
    void icon(int image, Preview::Point2 a, Preview::Point2 b) override
    {
        // Camera markers (0 to 2) in grey, green and white; scissors (3, 4).
        static const QColor tints[5] = { QColor(128, 128, 128), QColor(64, 200, 64), QColor(240, 240, 240),
            QColor(240, 240, 240), QColor(128, 128, 128) };
        const QRectF box(toPoint(a), toPoint(b));
        painter_.setBrush(QColor(0, 0, 0, 96));
        painter_.setPen(QPen(tints[image], 1.5));
        painter_.drawRoundedRect(box.adjusted(2, 2, -2, -2), 4, 4);
        if (image <= 2) {
            painter_.drawRect(box.adjusted(7, 11, -11, -9));
            painter_.drawEllipse(box.center() + QPointF(7, 1), 3, 3);
        } else {
            painter_.drawEllipse(box.center() + QPointF(-5, 6), 3, 3);
            painter_.drawEllipse(box.center() + QPointF(5, 6), 3, 3);
            painter_.drawLine(box.center() + QPointF(-3, 3), box.center() + QPointF(5, -9));
            painter_.drawLine(box.center() + QPointF(3, 3), box.center() + QPointF(-5, -9));
        }
    }

private:
    // A brush with a name is looked up in the style, and its own colour is then ignored; one
    // without a name brings its colour along.
    QColor colour(const Preview::Brush& brush)
    {
        return brush.name.empty() ? toColour(brush.colour) : colours_.get(brush.name);
    }
    void stroke(const Preview::Brush& brush, float width, bool dashed)
    {
        QPen pen(colour(brush), width);
        // Qt measures dash patterns in pen widths, so dividing by the width keeps dashes and gaps
        // 3 pixels long: at width 2 the pattern is 1.5 units, and 1.5 times 2 is 3. The floor of
        // 0.1 prevents a division by zero.
        if (dashed)
            pen.setDashPattern({ 3 / std::max(width, 0.1f), 3 / std::max(width, 0.1f) });
        painter_.setPen(pen);
    }
    QPainter& painter_;
    StyleColours& colours_;
};

// The widget itself. It holds the converted picture and the state of the current press, and hangs
// three callbacks on the pane that point back at it, so the pane must outlive it.
class PreviewWidget::View : public QWidget {
public:
    PreviewEditComponent& pane() const { return pane_; }
    View(PreviewEditComponent& pane, QWidget* parent)
        : QWidget(parent)
        , pane_(pane)
        , colours_(pane.services().style)
    {
        setMouseTracking(true);
        setFocusPolicy(Qt::StrongFocus);
        setAcceptDrops(true);
        // Qt does not clear the background before a paint with this attribute, so paintEvent has
        // to cover the whole rectangle, which its first fill does.
        setAttribute(Qt::WA_OpaquePaintEvent);
        if (const System::IniFile* style = pane.services().style) {
            const auto layout = style->getSection("Layout");
            meterWidth_ = layout.find("LevelMeterWidth").toInt(defaultLevelMeterWidth);
            scrollBar_ = layout.find("ScrollBarSize").toInt(20);
        }
        pane_.view().setScrollBarSize(scrollBar_);
        // The conversion happens here and not in paintEvent, so repaints for hovering, levels or
        // anchors reuse the picture already converted.
        pane_.pictureChanged = [this] {
            takePicture();
            update();
        };
        pane_.levelsChanged = [this] { update(); };
        pane_.anchors().repaint = [this] { update(); };
        // This points at the member, not at one image: takePicture replaces what picture_ holds,
        // and the address stays valid as long as the widget lives.
        shown.picture = &picture_;
        resize(640, 420);
    }
    // The pane lives on after the widget, and its callbacks would otherwise call into a destroyed
    // object.
    ~View() override
    {
        pane_.pictureChanged = nullptr;
        pane_.levelsChanged = nullptr;
        pane_.anchors().repaint = nullptr;
    }

    Shown shown;
    // The value of shown.converted at the last counted paint. It starts at -1, which no conversion
    // count can equal.
    int paintedConversion = -1;

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        // The meter takes its width from the right edge: a widget 640 wide with a meter of 24
        // leaves 616 for the video. The lower limit of 1 keeps the sizes positive in a very small
        // window.
        const int meterWidth = pane_.levelMeterShown() ? meterWidth_ : 0;
        const int videoW = std::max(width() - meterWidth, 1), videoH = std::max(height(), 1);
        painter.fillRect(rect(), colours_.get("Background", QColor(32, 32, 32)));
        painter.fillRect(0, 0, videoW, videoH, colours_.get("OutsideDisplay", QColor(16, 16, 16)));
        auto& view = pane_.view();
        view.resize(videoW, videoH);
        view.setPictureSize(picture_.width(), picture_.height());
        const Preview::FrameRect frame = view.getFrameRect();
        if (!picture_.isNull()) {
            // Counts a picture at its first paint, not at later repaints. If three frames are
            // converted between two paints, converted grows by 3 and painted by 1.
            if (paintedConversion != shown.converted) {
                paintedConversion = shown.converted;
                ++shown.painted;
            }
            painter.save();
            // The clip uses the view's own video size, which leaves out the scroll bars' strips.
            // It also holds for the anchors drawn below, until restore.
            painter.setClipRect(0, 0, view.videoWidth(), view.videoHeight());
            // Smoothing is used when the picture is shrunk; at a zoom of 100 or more its pixels
            // stay sharp-edged.
            painter.setRenderHint(QPainter::SmoothPixmapTransform, view.zoom < 100);
            painter.drawImage(
                QRectF(frame.left, frame.top, frame.right - frame.left, frame.bottom - frame.top), picture_);
            auto& anchors = pane_.anchors();
            // The anchors need this paint's geometry before they draw, and the mouse handlers
            // later work with what was set here.
            anchors.setViewWidth(static_cast<float>(view.videoWidth()));
            anchors.setFrameRect(frame);
            PainterCanvas canvas(painter, colours_);
            anchors.drawAnchorList(canvas);
            painter.restore();
        }
        if (meterWidth > 0)
            paintMeter(painter, videoW, videoH);
        followScrollBars();
    }
    void mouseMoveEvent(QMouseEvent* event) override
    {
        const QPointF p = event->position();
        // Scrubbing comes before all else, so no hover or anchor code runs during it. The distance
        // passed on is the whole way from the press, not the step since the last move.
        if (scrubbing_) {
            const int dx = static_cast<int>(std::lround(p.x() - press_.x()));
            // Once the pointer has been 4 pixels away the flag stays set, so dragging out and back
            // to the start does not count as a click on release.
            scrubMoved_ = scrubMoved_ || std::abs(dx) >= 4;
            pane_.scrub(dx);
            return;
        }
        auto& anchors = pane_.anchors();
        if (pressed_) {
            anchors.procDrag(static_cast<int>(std::lround(p.x() - press_.x())),
                static_cast<int>(std::lround(p.y() - press_.y())), event->modifiers() & Qt::ShiftModifier,
                event->modifiers() & Qt::ControlModifier);
            return;
        }
        const bool overMeter = p.x() >= width() - meterWidth_;
        // Repaints when the pointer crosses the meter's left edge, not at each move: with a width
        // of 640 and a meter of 24, that is at x = 616.
        if (overMeter != overMeter_) {
            overMeter_ = overMeter;
            update();
        }
        anchors.procMouseMove(static_cast<float>(p.x()), static_cast<float>(p.y()));
        setToolTip(QString::fromStdWString(anchors.hoverText()));
    }
    void mousePressEvent(QMouseEvent* event) override { press(event, false); }
    void mouseDoubleClickEvent(QMouseEvent* event) override { press(event, true); }
    void mouseReleaseEvent(QMouseEvent* event) override
    {
        if (scrubbing_) {
            // A click without a drag plays or pauses the scene preview.
            scrubbing_ = false;
            if (!scrubMoved_)
                pane_.togglePlay();
            return;
        }
        // A release whose press was not recorded is ignored, such as that of a right button in the
        // scene preview.
        if (!pressed_)
            return;
        pressed_ = false;
        if (menuAfterRelease_) {
            menuAfterRelease_ = false;
            const QPointF p = event->position();
            // Less than 4 pixels in both directions counts as staying put. The anchor drag is
            // ended before the menu opens, so the menu does not appear in the middle of a drag.
            if (std::abs(p.x() - press_.x()) < 4 && std::abs(p.y() - press_.y()) < 4) {
                pane_.anchors().procCaptureLost();
                showContextMenu(p.toPoint(), event->modifiers());
                return;
            }
        }
        auto& anchors = pane_.anchors();
        anchors.procCaptureLost();
        // The hover follows the pointer where the drag left it.
        anchors.procMouseMove(static_cast<float>(event->position().x()), static_cast<float>(event->position().y()));
    }
    void leaveEvent(QEvent*) override
    {
        overMeter_ = false;
        pane_.anchors().procMouseLeave();
        update();
    }
    void contextMenuEvent(QContextMenuEvent* event) override
    {
        // A right press on a camera control's picture may become a drag that orbits the
        // camera: the menu waits for the release, and shows only if the mouse stayed put.
        if (pressed_ && pane_.anchors().cameraDragging() && event->reason() == QContextMenuEvent::Mouse) {
            menuAfterRelease_ = true;
            return;
        }
        showContextMenu(event->pos(), event->modifiers());
    }
    void showContextMenu(QPoint at, Qt::KeyboardModifiers modifiers)
    {
        std::wstring zoomChoices;
        if (const System::IniFile* systemConf = pane_.services().systemConf)
            zoomChoices = systemConf->getSection("Config").find("PreviewZoom").toString(L"");
        Window::PopupMenu menu;
        pane_.buildContextMenu(
            menu, static_cast<float>(at.x()), static_cast<float>(at.y()), modifiers & Qt::ControlModifier, zoomChoices);
        menu.show();
        update();
    }
    void dragEnterEvent(QDragEnterEvent* event) override
    {
        // The kinds are told apart by address, as kind() returns a reference to a shared object. A
        // drag left unaccepted here gets no drop event, so the scene preview takes no files.
        if (&pane_.kind() != &PreviewEditComponent::preview)
            return;
        const std::vector<std::wstring> paths = droppedPaths(event->mimeData());
        // Files nothing takes are taken too, without a hint: their drop tells why they
        // were not added.
        if (paths.empty())
            return;
        setToolTip(QString::fromStdWString(drops_.dropOver(paths)));
        event->acceptProposedAction();
    }
    void dragLeaveEvent(QDragLeaveEvent*) override { setToolTip({}); }
    void dropEvent(QDropEvent* event) override
    {
        setToolTip({});
        // The proposed action is accepted only when the drop target reports that it took the
        // files.
        if (drops_.drop(droppedPaths(event->mimeData())))
            event->acceptProposedAction();
    }
    static std::vector<std::wstring> droppedPaths(const QMimeData* data)
    {
        return Platform::Gui::Clipboard::localFiles(data);
    }
    void wheelEvent(QWheelEvent* event) override
    {
        // Through a touchpad's scroll the toolkit keeps sending the wheel to the widget the
        // scroll began on, even once the pointer has left it for another pane. Only a wheel
        // over the picture moves the playhead; one over another pane is handed to that pane.
        if (!rect().contains(event->position().toPoint())) {
            passWheelOn(*event);
            return;
        }
        pane_.procWheel(event->angleDelta().y());
    }
    // Offers the wheel to the widget under the pointer (in this window, or a floating
    // pane's), then to its parents until one takes it, as the toolkit does for a wheel it
    // delivers itself.
    void passWheelOn(const QWheelEvent& event)
    {
        QWidget* top = window();
        const QPointF global = event.globalPosition();
        // The widget's own window is searched first, and the whole application only when nothing
        // is found there, which is how a floating pane is reached.
        QWidget* under = top->childAt(top->mapFromGlobal(global).toPoint());
        if (!under)
            under = QApplication::widgetAt(global.toPoint());
        // The walk ends at a top-level window, and also at this widget: sending the wheel back
        // here would start the same search again without end.
        for (QWidget* target = under; target && target != this;
             target = target->isWindow() ? nullptr : target->parentWidget()) {
            // The event is built anew for each target because its position is local to the
            // receiver; the global position and the deltas stay the same.
            QWheelEvent passed(target->mapFromGlobal(global), global, event.pixelDelta(), event.angleDelta(),
                event.buttons(), event.modifiers(), event.phase(), event.inverted(), event.source());
            QCoreApplication::sendEvent(target, &passed);
            if (passed.isAccepted())
                return;
        }
    }
    void keyPressEvent(QKeyEvent* event) override
    {
        // Keys reach the anchors only during a press. With no press, or when the anchors do not
        // use the key, the base class gets it, which lets it travel on to the parent.
        if (!pressed_
            || !pane_.anchors().procDragKey(
                Platform::Gui::Surface::virtualKeyOf(event->key(), event->modifiers() & Qt::KeypadModifier)))
            QWidget::keyPressEvent(event);
    }

private:
    // Starts a scrub in the scene preview or an anchor interaction in the main one, and stores the
    // point that later distances are measured from. A double click matters to the anchors only;
    // for the scene preview it is one more press.
    void press(QMouseEvent* event, bool doubleClick)
    {
        const QPointF p = event->position();
        if (&pane_.kind() != &PreviewEditComponent::preview) {
            // The scene preview has no anchors: the picture scrubs and plays.
            if (event->button() == Qt::LeftButton) {
                scrubbing_ = true;
                scrubMoved_ = false;
                press_ = p;
                pane_.beginScrub();
            }
            return;
        }
        auto& anchors = pane_.anchors();
        pressed_ = true;
        press_ = p;
        // The hover is brought to the press point first, so the button call meets up-to-date hover
        // state even if no move came before. Buttons other than the right one are all handled as
        // the left.
        anchors.procMouseMove(static_cast<float>(p.x()), static_cast<float>(p.y()));
        if (event->button() == Qt::RightButton)
            anchors.procRButtonDown(static_cast<float>(p.x()), static_cast<float>(p.y()));
        else
            anchors.procLButtonDown(static_cast<float>(p.x()), static_cast<float>(p.y()),
                event->modifiers() & Qt::ControlModifier, doubleClick);
    }
    // The new picture (premultiplied RGBA as rendered). The player's picture is shown as it
    // is, held for as long as the screen's image uses its pixels; the still, which the next
    // render rewrites, is copied once under its mutex.
    void takePicture()
    {
        if (auto played = pane_.playerPicture()) {
            const auto& buffer = played->image;
            // An empty buffer leaves a null picture, for which paintEvent draws neither frame nor
            // anchors. It does not count as a conversion.
            if (buffer.width == 0 || buffer.height == 0) {
                picture_ = QImage();
                return;
            }
            // The image owns a heap copy of the shared pointer, and Qt calls the cleanup function
            // when the last QImage sharing these pixels goes. The reference buffer stays valid
            // after the move, since moving the pointer does not move the image it points to.
            auto* holder = new std::shared_ptr<const Media::LockedImage>(std::move(played));
            picture_ = QImage(
                buffer.pixels.data(), static_cast<int>(buffer.width), static_cast<int>(buffer.height),
                static_cast<qsizetype>(buffer.pitch), QImage::Format_RGBA8888_Premultiplied,
                [](void* held) { delete static_cast<std::shared_ptr<const Media::LockedImage>*>(held); }, holder);
            ++shown.converted;
            return;
        }
        Media::LockedImage& image = pane_.frameImage();
        // The lock is held until the function returns, so the size test and all row copies see the
        // same frame.
        std::lock_guard lock(image.mutex);
        const auto& buffer = image.image;
        if (buffer.width == 0 || buffer.height == 0) {
            picture_ = QImage();
            return;
        }
        QImage copy(
            static_cast<int>(buffer.width), static_cast<int>(buffer.height), QImage::Format_RGBA8888_Premultiplied);
        for (uint32_t y = 0; y < buffer.height; ++y)
            std::memcpy(copy.scanLine(static_cast<int>(y)), buffer.pixels.data() + size_t(y) * buffer.pitch,
                size_t(buffer.width) * 4);
        picture_ = std::move(copy);
        ++shown.converted;
    }
    // With the pane's scroll bars beside the video view, the widget leaves holes for them
    // below and right of the view while it scrolls.
    void followScrollBars()
    {
        // The callback is set while a PreviewScrollBars object exists; without one the widget
        // keeps its full shape.
        if (!pane_.viewLaidOut)
            return;
        const auto& view = pane_.view();
        QRegion shown(rect());
        if (view.scrollMode()) {
            const int s = view.scrollBarSize();
            // With a video view of 596 by 400 and bars of 20, the holes are 596 by 20 at 0, 400
            // and 20 by 400 at 596, 0. The 20 by 20 corner between them stays part of the widget.
            shown -= QRegion(0, view.videoHeight(), view.videoWidth(), s);
            shown -= QRegion(view.videoWidth(), 0, s, view.videoHeight());
        }
        // After the paint: a new mask repaints the widget, and the bars draw on the window
        // beneath it.
        QMetaObject::invokeMethod(
            this,
            [this, shown] {
                // A new mask causes another paint, which queues this call again; the comparison
                // ends that circle once the region is unchanged.
                if (shown != shownRegion_) {
                    shownRegion_ = shown;
                    if (shown == QRegion(rect()))
                        clearMask();
                    else
                        setMask(shown);
                }
                // Tested again because the scroll bars may have gone between the queueing and this
                // call. If the widget itself goes, Qt drops the call, as this is its context
                // object.
                if (pane_.viewLaidOut)
                    pane_.viewLaidOut();
            },
            Qt::QueuedConnection);
    }
    void paintMeter(QPainter& painter, int x, int h)
    {
        auto& meter = pane_.meter();
        // The meter is laid out again when its height or bar width no longer fits. A width of 24
        // gives bars of (24 - 6) / 2 = 9 pixels.
        if (meter.height != h || meter.barWidth != std::max((meterWidth_ - 6) / 2, 1))
            meter.procMove(meterWidth_, h, thresholdYellow(), thresholdRed());
        painter.save();
        // From here on x = 0 is the meter's left edge, so bands and labels need no offset of their
        // own.
        painter.translate(x, 0);
        painter.setRenderHint(QPainter::Antialiasing, false);
        for (const auto& band : meter.bands())
            painter.fillRect(band.left, band.top, band.width, band.bottom - band.top, colours_.get(band.brush));
        // The scale, over the bars while the pointer rests on the meter during playback.
        const auto* player = pane_.services().player;
        if (overMeter_ && player && player->isPlaying()) {
            QFont small = font();
            small.setPixelSize(9);
            painter.setFont(small);
            const QFontMetrics metrics(small);
            for (int d = 0; d >= -55; d -= 5) {
                const QString label = QString::number(d);
                const int m = metrics.horizontalAdvance(label);
                // drawText takes the baseline, so adding the ascent puts the top of the label at
                // the height of its level.
                const int y = meter.height - meter.position(static_cast<float>(d)) + metrics.ascent();
                painter.setPen(colours_.get("Background"));
                // The label is drawn at x offset -1 below; these four offsets lie one pixel above,
                // left, right and below that, which gives it an outline in the background colour
                // that stays readable over the bars.
                for (const QPoint o : { QPoint(-1, -1), QPoint(-2, 0), QPoint(0, 0), QPoint(-1, 1) })
                    painter.drawText(meterWidth_ - m + o.x(), y + o.y(), label);
                painter.setPen(colours_.get("Text"));
                painter.drawText(meterWidth_ - m - 1, y, label);
            }
        }
        painter.restore();
    }
    int thresholdYellow() const
    {
        const auto* player = pane_.services().player;
        // Without a player the thresholds fall back to -20 here and -3 for red.
        return player ? player->levelMeterThresholdYellow.get() : -20;
    }
    int thresholdRed() const
    {
        const auto* player = pane_.services().player;
        return player ? player->levelMeterThresholdRed.get() : -3;
    }
    PreviewEditComponent& pane_;
    StyleColours colours_;
    QImage picture_;
    bool pressed_ = false;
    bool menuAfterRelease_ = false;
    bool overMeter_ = false;
    // Built from pane_, so it must stay declared after it: members are initialised in the order of
    // declaration.
    PreviewDropTarget drops_ { pane_.services() };
    QRegion shownRegion_; // the part of the widget shown: all of it but the scroll bars' holes
    bool scrubbing_ = false;
    bool scrubMoved_ = false;
    // Where the current press began, in widget coordinates; shared by scrubbing and anchor drags,
    // which never run together.
    QPointF press_;
    int meterWidth_ = defaultLevelMeterWidth;
    int scrollBar_ = 20;
};

PreviewWidget::PreviewWidget(PreviewEditComponent& pane, QWidget* parent)
    : view_(new View(pane, parent))
    , owned_(parent == nullptr)
    , shown_(&view_->shown)
{
}

PreviewWidget::~PreviewWidget()
{
    // A view with a parent is deleted by that parent, and deleting it here as well would free it
    // twice.
    if (owned_)
        delete view_;
}

QWidget* PreviewWidget::widget() const { return view_; }

PreviewEditComponent* PreviewWidget::paneOf(QWidget* widget)
{
    // A null widget is allowed too: the cast then gives null, and so does this function.
    auto* view = dynamic_cast<View*>(widget);
    return view ? &view->pane() : nullptr;
}

} // namespace Component
