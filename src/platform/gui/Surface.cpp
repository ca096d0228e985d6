// The toolkit's top-level window on a QWidget: a QImage backing store painted by the
// toolkit, and the message shim that turns Qt events into input records. Every handler
// runs through MainLoop::deliver, so no exception crosses Qt's event delivery.
#include "platform/gui/Surface.h"

#include <QApplication>
#include <QCloseEvent>
#include <QCursor>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QElapsedTimer>
#include <QFocusEvent>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QImage>
#include <QInputMethod>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPen>
#include <QPixmap>
#include <QPolygonF>
#include <QScreen>
#include <QStaticText>
#include <QTimer>
#include <QUrl>
#include <QWidget>
#include <QWindow>

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>
#include <set>
#include <tuple>
#include <utility>

#include "platform/gui/Clipboard.h"
#include "platform/gui/MainLoop.h"

namespace Platform::Gui {
namespace {

uint64_t tickNow()
{
    static QElapsedTimer clock = [] {
        QElapsedTimer started;
        started.start();
        return started;
    }();
    return static_cast<uint64_t>(clock.elapsed());
}

// The keypad's own codes (digits 0x60-0x69, then * + - . /): the program tells a keypad
// key from its twin on the main block, so both can carry commands of their own.
int keypadKey(int qtKey)
{
    if (qtKey >= Qt::Key_0 && qtKey <= Qt::Key_9)
        return 0x60 + (qtKey - Qt::Key_0);
    switch (qtKey) {
    case Qt::Key_Asterisk:
        return 0x6A;
    case Qt::Key_Plus:
        return 0x6B;
    case Qt::Key_Minus:
        return 0x6D;
    case Qt::Key_Period:
    case Qt::Key_Comma: // the decimal key of layouts that write a comma
        return 0x6E;
    case Qt::Key_Slash:
        return 0x6F;
    case Qt::Key_Clear: // the middle key while Num Lock is off
        return 0x0C;
    default:
        return 0; // Enter and, with Num Lock off, the arrows and Home/End are the usual keys
    }
}

// Qt keys to the virtual-key codes the program stores; 0 for keys it has no code for.
int virtualKey(int qtKey, bool keypad)
{
    if (keypad) {
        if (int code = keypadKey(qtKey))
            return code;
    }
    if ((qtKey >= Qt::Key_0 && qtKey <= Qt::Key_9) || (qtKey >= Qt::Key_A && qtKey <= Qt::Key_Z))
        return qtKey;
    if (qtKey >= Qt::Key_F1 && qtKey <= Qt::Key_F24)
        return 0x70 + (qtKey - Qt::Key_F1);
    switch (qtKey) {
    case Qt::Key_Backspace:
        return 0x08;
    case Qt::Key_Tab:
        return 0x09;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        return 0x0D;
    case Qt::Key_Shift:
        return 0x10;
    case Qt::Key_Control:
        return 0x11;
    case Qt::Key_Alt:
        return 0x12;
    case Qt::Key_Escape:
        return 0x1B;
    case Qt::Key_Space:
        return 0x20;
    case Qt::Key_PageUp:
        return 0x21;
    case Qt::Key_PageDown:
        return 0x22;
    case Qt::Key_End:
        return 0x23;
    case Qt::Key_Home:
        return 0x24;
    case Qt::Key_Left:
        return 0x25;
    case Qt::Key_Up:
        return 0x26;
    case Qt::Key_Right:
        return 0x27;
    case Qt::Key_Down:
        return 0x28;
    case Qt::Key_Insert:
        return 0x2D;
    case Qt::Key_Delete:
        return 0x2E;
    default:
        return 0;
    }
}

// The program's own cursors, drawn once: 12 the pair of left and right arrows, 13 the
// small cross (Window::MouseCursor::Shape order).
QCursor ownCursor(int shape)
{
    QPixmap pixmap(32, 32);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    auto outlined = [&](const QPainterPath& path) {
        painter.setPen(QPen(Qt::white, 3, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        painter.drawPath(path);
        painter.setPen(QPen(Qt::black, 1.2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        painter.drawPath(path);
    };
    QPainterPath path;
    if (shape == 12) {
        path.moveTo(5, 16);
        path.lineTo(27, 16);
        path.moveTo(10, 11);
        path.lineTo(5, 16);
        path.lineTo(10, 21);
        path.moveTo(22, 11);
        path.lineTo(27, 16);
        path.lineTo(22, 21);
    } else {
        path.moveTo(11, 16);
        path.lineTo(21, 16);
        path.moveTo(16, 11);
        path.lineTo(16, 21);
    }
    outlined(path);
    painter.end();
    return QCursor(pixmap, 16, 16);
}

QCursor cursorShape(int shape)
{
    // Order of Window::MouseCursor::Shape.
    static const Qt::CursorShape shapes[] = { Qt::BlankCursor, Qt::ArrowCursor, Qt::SizeHorCursor, Qt::SizeVerCursor,
        Qt::SizeAllCursor, Qt::PointingHandCursor, Qt::IBeamCursor, Qt::ForbiddenCursor, Qt::WaitCursor, Qt::BusyCursor,
        Qt::SplitHCursor, Qt::SplitVCursor };
    if (shape == 12 || shape == 13) {
        static const QCursor leftRight = ownCursor(12);
        static const QCursor smallCross = ownCursor(13);
        return shape == 12 ? leftRight : smallCross;
    }
    if (shape < 0 || shape >= int(std::size(shapes)))
        return Qt::ArrowCursor;
    return shapes[shape];
}

// Fills menu from node again, with the states and labels node holds now.
void fillMenu(QMenu* menu, MenuNode& node, const std::function<void(int)>& triggered)
{
    menu->clear();
    for (MenuItem& item : node.items) {
        if (item.separator) {
            menu->addSeparator();
        } else if (item.subMenu) {
            QMenu* sub = menu->addMenu(QString::fromStdWString(item.label));
            // A greyed sub-menu does not open.
            sub->menuAction()->setEnabled(item.enabled);
            fillMenu(sub, *item.subMenu, triggered);
        } else {
            // "Label\tKey" shows the key in the shortcut column; keys are dispatched by
            // the toolkit's own table, never by Qt.
            QAction* action = menu->addAction(QString::fromStdWString(item.label));
            action->setEnabled(item.enabled);
            action->setCheckable(item.checked);
            action->setChecked(item.checked);
            int id = item.id;
            QObject::connect(
                action, &QAction::triggered, [triggered, id] { MainLoop::deliver([&] { triggered(id); }); });
        }
    }
}

class SurfaceWidget : public QWidget {
public:
    explicit SurfaceWidget(Surface::Handlers& handlers)
        : handlers_(handlers)
    {
        setAttribute(Qt::WA_OpaquePaintEvent);
        setAttribute(Qt::WA_InputMethodEnabled);
        setMouseTracking(true);
        setAcceptDrops(true);
        setFocusPolicy(Qt::StrongFocus);
        // The pointer resting this long over the window is a hover.
        hoverTimer_.setSingleShot(true);
        hoverTimer_.setInterval(400);
        QObject::connect(&hoverTimer_, &QTimer::timeout, this, [this] {
            InputRecord record;
            record.kind = InputRecord::Kind::hover;
            input(record);
        });
    }

    QImage image;
    int top = 0; // height of the menu bar above the client area
    QMenuBar* menuBar = nullptr; // a child of this widget
    int paintDepth = 0;
    bool inPaintEvent = false;
    QPainter painter;

    void ensureImage()
    {
        QSize client(width(), height() - top);
        if (image.size() != client.expandedTo(QSize(1, 1))) {
            image = QImage(client.expandedTo(QSize(1, 1)), QImage::Format_ARGB32_Premultiplied);
            // Parts nobody draws show black rather than old memory.
            image.fill(Qt::black);
        }
    }

    // A record made outside this widget's own handlers (the input gate's).
    bool offer(InputRecord& record) { return input(record); }

protected:
    bool input(InputRecord& record)
    {
        bool handled = false;
        if (handlers_.input)
            MainLoop::deliver([&] { handled = handlers_.input(record); });
        return handled;
    }
    bool mouseRecord(InputRecord::Kind kind, QMouseEvent* event)
    {
        InputRecord record;
        record.kind = kind;
        record.x = int(event->position().x());
        record.y = int(event->position().y()) - top;
        record.alt = event->modifiers() & Qt::AltModifier;
        record.tick = tickNow();
        return input(record);
    }
    void mouseMoveEvent(QMouseEvent* event) override
    {
        hoverTimer_.start();
        mouseRecord(InputRecord::Kind::mouseMove, event);
    }
    // Double clicks follow the toolkit's own rule, so Qt's classification is ignored.
    void mouseDoubleClickEvent(QMouseEvent* event) override { mousePressEvent(event); }
    void mousePressEvent(QMouseEvent* event) override
    {
        if (event->button() == Qt::LeftButton)
            mouseRecord(InputRecord::Kind::leftDown, event);
        else if (event->button() == Qt::RightButton)
            mouseRecord(InputRecord::Kind::rightDown, event);
    }
    void mouseReleaseEvent(QMouseEvent* event) override
    {
        if (event->button() == Qt::LeftButton)
            mouseRecord(InputRecord::Kind::leftUp, event);
        else if (event->button() == Qt::RightButton && !mouseRecord(InputRecord::Kind::rightUp, event)) {
            InputRecord menu;
            menu.kind = InputRecord::Kind::contextMenu;
            menu.x = int(event->position().x());
            menu.y = int(event->position().y()) - top;
            input(menu);
        }
    }
    void wheelEvent(QWheelEvent* event) override
    {
        InputRecord record;
        record.kind = InputRecord::Kind::wheel;
        record.x = int(event->position().x());
        record.y = int(event->position().y()) - top;
        record.delta = event->angleDelta().y();
        record.tick = tickNow();
        input(record);
    }
    void leaveEvent(QEvent*) override
    {
        hoverTimer_.stop();
        InputRecord record;
        record.kind = InputRecord::Kind::leave;
        input(record);
    }
    void keyEvent(QKeyEvent* event, bool down)
    {
        if (down && event->isAutoRepeat()) {
            // A key repeating faster than it is handled does not queue up: while one
            // repeat of a key waits to be handled, further repeats of it are dropped.
            int key = event->key();
            if (!pendingRepeats_.insert(key).second)
                return;
            std::shared_ptr<QKeyEvent> repeat(static_cast<QKeyEvent*>(event->clone()));
            QMetaObject::invokeMethod(
                this,
                [this, key, repeat] {
                    pendingRepeats_.erase(key);
                    deliverKey(repeat.get(), true);
                },
                Qt::QueuedConnection);
            return;
        }
        deliverKey(event, down);
    }
    void deliverKey(QKeyEvent* event, bool down)
    {
        InputRecord record;
        record.kind = down ? InputRecord::Kind::keyDown : InputRecord::Kind::keyUp;
        record.key = virtualKey(event->key(), event->modifiers() & Qt::KeypadModifier);
        record.alt = event->modifiers() & Qt::AltModifier;
        record.autoRepeat = event->isAutoRepeat();
        record.tick = tickNow();
        bool handled = record.key && input(record);
        // The character comes from the same event; editing keys and Ctrl+letter give the
        // control codes the text fields act on (8 backspace, 13 enter, 3 copy, ...).
        if (down && !handled) {
            QString text = event->text();
            char16_t control = controlCharacter(event);
            if (control)
                text = QString(QChar(control));
            else if (text.isEmpty() || !text.at(0).isPrint())
                text.clear();
            for (QChar unit : text) {
                InputRecord character = record;
                character.kind = InputRecord::Kind::character;
                character.character = unit.unicode();
                input(character);
            }
        }
    }
    static char16_t controlCharacter(QKeyEvent* event)
    {
        Qt::KeyboardModifiers held = event->modifiers();
        int key = event->key();
        if ((held & Qt::ControlModifier) && !(held & Qt::AltModifier) && key >= Qt::Key_A && key <= Qt::Key_Z)
            return char16_t(key - Qt::Key_A + 1);
        switch (key) {
        case Qt::Key_Backspace:
            return (held & Qt::ControlModifier) ? 127 : 8;
        case Qt::Key_Tab:
        case Qt::Key_Backtab:
            return 9;
        case Qt::Key_Return:
        case Qt::Key_Enter:
            return 13;
        case Qt::Key_Escape:
            return 27;
        default:
            return 0;
        }
    }
    void inputMethodEvent(QInputMethodEvent* event) override
    {
        // The composition is drawn by the focused control; the commit ends it.
        InputRecord preedit;
        preedit.kind = InputRecord::Kind::imePreedit;
        preedit.text = event->preeditString().toStdWString();
        preedit.key = int(event->preeditString().size());
        for (const QInputMethodEvent::Attribute& attribute : event->attributes())
            if (attribute.type == QInputMethodEvent::Cursor)
                preedit.key = attribute.start;
        preedit.tick = tickNow();
        input(preedit);
        if (!event->commitString().isEmpty()) {
            InputRecord commit;
            commit.kind = InputRecord::Kind::imeCommit;
            commit.text = event->commitString().toStdWString();
            commit.tick = tickNow();
            input(commit);
        }
        event->accept();
    }
    QVariant inputMethodQuery(Qt::InputMethodQuery query) const override
    {
        if (query == Qt::ImEnabled)
            return testAttribute(Qt::WA_InputMethodEnabled);
        if (query == Qt::ImCursorRectangle)
            return imeCursor;
        return QWidget::inputMethodQuery(query);
    }

public:
    QRect imeCursor;

private:
    std::set<int> pendingRepeats_; // keys whose repeat waits to be handled

protected:
    void keyPressEvent(QKeyEvent* event) override { keyEvent(event, true); }
    void keyReleaseEvent(QKeyEvent* event) override { keyEvent(event, false); }
    void focusOutEvent(QFocusEvent* event) override
    {
        // A popup menu opened from the window keeps the window's focused control: its
        // command acts on it (a text field's copy of its selection).
        QWidget* active = QApplication::activeWindow();
        bool toPopup = active && active->windowType() == Qt::Popup;
        if (event->reason() == Qt::PopupFocusReason || QApplication::activePopupWidget() || toPopup)
            return;
        InputRecord record;
        record.kind = InputRecord::Kind::focusOut;
        input(record);
    }
    bool dropRecord(InputRecord::Kind kind, QDropEvent* event)
    {
        InputRecord record;
        record.kind = kind;
        record.x = int(event->position().x());
        record.y = int(event->position().y()) - top;
        record.files = Clipboard::localFiles(event->mimeData());
        input(record);
        return record.accepted;
    }
    void dragEnterEvent(QDragEnterEvent* event) override
    {
        // Accepted for the whole window so the moves arrive; the receiver under the
        // pointer decides at the entry and at every move.
        if (!event->mimeData()->hasUrls())
            return;
        event->acceptProposedAction();
        if (!dropRecord(InputRecord::Kind::dropOver, event))
            event->setDropAction(Qt::IgnoreAction);
    }
    void dragMoveEvent(QDragMoveEvent* event) override
    {
        if (dropRecord(InputRecord::Kind::dropOver, event))
            event->acceptProposedAction();
        else
            event->ignore();
    }
    void dragLeaveEvent(QDragLeaveEvent*) override
    {
        InputRecord record;
        record.kind = InputRecord::Kind::dropLeave;
        input(record);
    }
    void dropEvent(QDropEvent* event) override
    {
        if (dropRecord(InputRecord::Kind::drop, event))
            event->acceptProposedAction();
        InputRecord leave;
        leave.kind = InputRecord::Kind::dropLeave;
        input(leave);
    }
    // Tab and Shift+Tab are keys of the shortcut table, never a move of the focus between
    // this surface and the widgets hosted in it: they reach keyPressEvent here, or the
    // hosted widget's, which passes the keys it does not use on to this surface.
    bool focusNextPrevChild(bool) override { return false; }
    bool event(QEvent* event) override
    {
        if (event->type() == QEvent::WindowActivate || event->type() == QEvent::WindowDeactivate) {
            InputRecord record;
            record.kind
                = event->type() == QEvent::WindowActivate ? InputRecord::Kind::activate : InputRecord::Kind::deactivate;
            input(record);
        }
        return QWidget::event(event);
    }
    void resizeEvent(QResizeEvent*) override
    {
        if (menuBar)
            menuBar->setGeometry(0, 0, width(), top);
        ensureImage();
        if (handlers_.resized)
            MainLoop::deliver([this] { handlers_.resized(width(), height() - top); });
        placementChanged();
    }
    void moveEvent(QMoveEvent*) override { placementChanged(); }
    void changeEvent(QEvent* event) override
    {
        if (event->type() == QEvent::WindowStateChange)
            placementChanged();
        QWidget::changeEvent(event);
    }
    void placementChanged()
    {
        if (handlers_.placementChanged)
            MainLoop::deliver(handlers_.placementChanged);
    }
    void paintEvent(QPaintEvent*) override
    {
        ensureImage();
        if (paintDepth == 0 && handlers_.paint) {
            // The handler paints into the image, which is then shown below.
            inPaintEvent = true;
            MainLoop::deliver(handlers_.paint);
            inPaintEvent = false;
        }
        QPainter screen(this);
        screen.drawImage(0, top, image);
    }
    void closeEvent(QCloseEvent* event) override
    {
        bool allowed = true;
        if (handlers_.closeRequested)
            MainLoop::deliver([&] { allowed = handlers_.closeRequested(); });
        if (!allowed) {
            event->ignore();
            return;
        }
        event->accept();
        if (handlers_.closed)
            MainLoop::deliver(handlers_.closed);
    }

private:
    Surface::Handlers& handlers_;
    QTimer hoverTimer_;
};

// While the gate is closed, the widgets hosted in the program's windows take no input:
// their window's own input path decides, as it does for everything drawn by the toolkit
// (its gate lets a key or a right click lead to the export's abort question). Dialogs,
// message boxes and popup menus are windows of their own and stay usable.
class HostedInputGate : public QObject {
public:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (!watched->isWidgetType() || !isInput(event->type()))
            return false;
        auto* widget = static_cast<QWidget*>(watched);
        auto* surface = dynamic_cast<SurfaceWidget*>(widget->window());
        if (!surface || surface == widget)
            return false;
        InputRecord record;
        record.tick = tickNow();
        if (event->type() == QEvent::KeyPress) {
            auto* key = static_cast<QKeyEvent*>(event);
            record.kind = InputRecord::Kind::keyDown;
            record.key = virtualKey(key->key(), key->modifiers() & Qt::KeypadModifier);
            record.alt = key->modifiers() & Qt::AltModifier;
            if (record.key)
                surface->offer(record);
        } else if (event->type() == QEvent::MouseButtonRelease
            && static_cast<QMouseEvent*>(event)->button() == Qt::RightButton) {
            QPoint at = widget->mapTo(surface, static_cast<QMouseEvent*>(event)->position().toPoint());
            record.kind = InputRecord::Kind::rightUp;
            record.x = at.x();
            record.y = at.y() - surface->top;
            surface->offer(record);
        }
        if (event->type() == QEvent::DragEnter || event->type() == QEvent::DragMove)
            static_cast<QDropEvent*>(event)->ignore();
        return true;
    }

private:
    static bool isInput(QEvent::Type type)
    {
        switch (type) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
        case QEvent::MouseMove:
        case QEvent::Wheel:
        case QEvent::KeyPress:
        case QEvent::KeyRelease:
        case QEvent::ContextMenu:
        case QEvent::InputMethod:
        case QEvent::DragEnter:
        case QEvent::DragMove:
        case QEvent::Drop:
        case QEvent::TouchBegin:
        case QEvent::TouchUpdate:
        case QEvent::TouchEnd:
        case QEvent::TabletPress:
        case QEvent::TabletMove:
        case QEvent::TabletRelease:
            return true;
        default:
            return false;
        }
    }
};

std::unique_ptr<HostedInputGate> hostedInputGate;

} // namespace

struct Surface::Impl {
    Handlers handlers;
    std::unique_ptr<SurfaceWidget> widget;
};

int Surface::virtualKeyOf(int qtKey, bool keypad) { return virtualKey(qtKey, keypad); }

Surface::Surface(const std::wstring& title, int x, int y, int w, int h, int minimumSize)
    : impl_(std::make_unique<Impl>())
{
    impl_->widget = std::make_unique<SurfaceWidget>(impl_->handlers);
    impl_->widget->setWindowTitle(QString::fromStdWString(title));
    impl_->widget->setMinimumSize(minimumSize, minimumSize);
    impl_->widget->move(x, y);
    impl_->widget->resize(w, h);
    impl_->widget->ensureImage();
}

Surface::~Surface() = default;

void Surface::setHandlers(Handlers handlers) { impl_->handlers = std::move(handlers); }

void Surface::show(bool maximized)
{
    if (maximized)
        impl_->widget->showMaximized();
    else
        impl_->widget->show();
}

void Surface::hide() { impl_->widget->hide(); }
void Surface::close() { impl_->widget->close(); }
bool Surface::isVisible() const { return impl_->widget->isVisible(); }
bool Surface::isMaximized() const { return impl_->widget->isMaximized(); }
bool Surface::isMinimized() const { return impl_->widget->isMinimized(); }

void Surface::placement(int& x, int& y, int& w, int& h) const
{
    QRect restored = impl_->widget->normalGeometry();
    if (!restored.isValid())
        restored = impl_->widget->geometry();
    x = restored.x();
    y = restored.y();
    w = restored.width();
    h = restored.height();
}

void Surface::clientSize(int& w, int& h) const
{
    w = impl_->widget->width();
    h = impl_->widget->height() - impl_->widget->top;
}

void Surface::clientToScreen(int& x, int& y) const
{
    QPoint screen = impl_->widget->mapToGlobal(QPoint(x, y + impl_->widget->top));
    x = screen.x();
    y = screen.y();
}

void Surface::screenToClient(int& x, int& y) const
{
    QPoint client = impl_->widget->mapFromGlobal(QPoint(x, y));
    x = client.x();
    y = client.y() - impl_->widget->top;
}

void Surface::beginPaint()
{
    SurfaceWidget& widget = *impl_->widget;
    if (widget.paintDepth++ == 0) {
        widget.ensureImage();
        widget.painter.begin(&widget.image);
    } else {
        widget.painter.save();
    }
}

void Surface::beginPaint(int x, int y, int w, int h)
{
    beginPaint();
    QPainter& painter = impl_->widget->painter;
    painter.setClipRect(QRect(x, y, w, h), painter.hasClipping() ? Qt::IntersectClip : Qt::ReplaceClip);
    painter.translate(x, y);
}

void Surface::endPaint()
{
    SurfaceWidget& widget = *impl_->widget;
    if (widget.paintDepth == 0)
        return;
    if (--widget.paintDepth > 0) {
        widget.painter.restore();
        return;
    }
    widget.painter.end();
    // Shown at once, so progress drawn during long main-thread work is seen.
    if (!widget.inPaintEvent)
        widget.repaint();
}

void Surface::fillRect(int x, int y, int w, int h, uint32_t argb)
{
    impl_->widget->painter.fillRect(x, y, w, h, QColor::fromRgba(argb));
}

// Fonts by family and size, made once: matching a font is far dearer than drawing a short
// text, and panes draw hundreds of texts per repaint. Kept with the line height the texts
// are centred by, until the application goes (see TextCaches).
struct CachedFont {
    QFont font;
    int height = 0;
};

struct TextImageKey {
    std::wstring text;
    std::wstring family;
    int pixelSize;
    uint32_t argb;
    int width;
    int height;
    int scale; // device pixel ratio in hundredths
    auto tie() const { return std::tie(text, family, pixelSize, argb, width, height, scale); }
    bool operator<(const TextImageKey& other) const { return tie() < other.tie(); }
};

// The fonts, laid-out texts and text images kept between repaints. Fonts and laid-out texts
// hold Qt's font engines, which die with the application: it empties these before it goes.
struct TextCaches {
    std::map<std::pair<std::wstring, int>, CachedFont> fonts;
    std::map<std::tuple<std::wstring, std::wstring, int>, QStaticText, std::less<>> texts;
    std::map<TextImageKey, QImage> images;
    qsizetype imageBytes = 0;
};

static TextCaches& textCaches()
{
    static auto* caches = new TextCaches;
    return *caches;
}

void releaseTextCaches()
{
    auto& caches = textCaches();
    caches.images.clear();
    caches.imageBytes = 0;
    caches.texts.clear();
    caches.fonts.clear();
}

static const CachedFont& cachedFont(const std::wstring& family, int pixelSize)
{
    auto* fonts = &textCaches().fonts;
    auto [entry, added] = fonts->try_emplace({ family, pixelSize });
    if (added) {
        entry->second.font = QFont(QString::fromStdWString(family));
        entry->second.font.setPixelSize(std::max(pixelSize, 1));
        entry->second.height = QFontMetrics(entry->second.font).height();
    }
    return entry->second;
}

void Surface::beginClip(int x, int y, int w, int h)
{
    beginPaint();
    QPainter& painter = impl_->widget->painter;
    painter.setClipRect(QRect(x, y, w, h), painter.hasClipping() ? Qt::IntersectClip : Qt::ReplaceClip);
}

void Surface::drawLine(float x1, float y1, float x2, float y2, float width, uint32_t argb)
{
    QPainter& painter = impl_->widget->painter;
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(QColor::fromRgba(argb), qreal(width), Qt::SolidLine, Qt::FlatCap));
    painter.drawLine(QPointF(x1, y1), QPointF(x2, y2));
    painter.restore();
}

void Surface::fillPolygon(const float* xy, int points, uint32_t argb)
{
    QPolygonF polygon;
    for (int i = 0; i < points; ++i)
        polygon << QPointF(xy[2 * i], xy[2 * i + 1]);
    QPainter& painter = impl_->widget->painter;
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor::fromRgba(argb));
    painter.drawPolygon(polygon);
    painter.restore();
}

void Surface::fillEllipse(float x, float y, float w, float h, uint32_t argb)
{
    QPainter& painter = impl_->widget->painter;
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor::fromRgba(argb));
    painter.drawEllipse(QRectF(x, y, w, h));
    painter.restore();
}

void Surface::drawImage(int x, int y, int w, int h, const uint32_t* pixels, int width, int height, float opacity)
{
    if (!pixels || width <= 0 || height <= 0)
        return;
    QImage image(reinterpret_cast<const uchar*>(pixels), width, height, width * 4, QImage::Format_ARGB32_Premultiplied);
    QPainter& painter = impl_->widget->painter;
    painter.save();
    painter.setOpacity(qreal(opacity));
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(QRect(x, y, w, h), image);
    painter.restore();
}

void Surface::drawElidedText(
    int x, int y, int w, int h, const std::wstring& text, uint32_t argb, const std::wstring& family, int pixelSize)
{
    QFont font(QString::fromStdWString(family));
    font.setPixelSize(std::max(pixelSize, 1));
    QString elided = QFontMetrics(font).elidedText(QString::fromStdWString(text), Qt::ElideRight, std::max(w, 0));
    drawText(x, y, w, h, elided.toStdWString(), argb, family, pixelSize);
}

// Texts laid out in a font, a bounded set: it starts afresh when it grows past the limit.
// Keyed by the family and size the font was made from, which is far cheaper to compare
// than the font's own description.
static const QStaticText& cachedText(
    const std::wstring& text, const std::wstring& family, int pixelSize, const QFont& font)
{
    static constexpr size_t limit = 16384;
    using Key = std::tuple<std::wstring, std::wstring, int>;
    auto* texts = &textCaches().texts;
    if (texts->size() > limit)
        texts->clear();
    auto found = texts->find(std::tie(text, family, pixelSize));
    if (found == texts->end()) {
        found = texts->try_emplace(Key { text, family, pixelSize }).first;
        found->second.setText(QString::fromStdWString(text));
        found->second.setTextFormat(Qt::PlainText);
        found->second.prepare(QTransform(), font);
    }
    return found->second;
}

// Texts drawn into their boxes, kept as images: a repaint of many short texts (the names
// of a timeline full of objects) then copies pixels instead of drawing each glyph again.
// Bounded by entries and bytes; it starts afresh when either grows past its limit.
static const QImage& cachedTextImage(const TextImageKey& key, const CachedFont& font, qreal ratio)
{
    static constexpr size_t entryLimit = 16384;
    static constexpr qsizetype byteLimit = qsizetype(64) << 20;
    auto* images = &textCaches().images;
    qsizetype& bytes = textCaches().imageBytes;
    if (images->size() > entryLimit || bytes > byteLimit) {
        images->clear();
        bytes = 0;
    }
    auto [entry, added] = images->try_emplace(key);
    if (added) {
        const QStaticText& laidOut = cachedText(key.text, key.family, key.pixelSize, font.font);
        // Ink reaches at most about a font size beyond the advance (overhangs); what lies
        // beyond the box is clipped as before.
        const int inkWidth = int(std::ceil(laidOut.size().width())) + std::max(key.pixelSize, 1);
        const int width = std::max(1, std::min(key.width, inkWidth));
        QImage image(QSize(int(std::ceil(width * ratio)), int(std::ceil(std::max(key.height, 1) * ratio))),
            QImage::Format_ARGB32_Premultiplied);
        image.setDevicePixelRatio(ratio);
        image.fill(Qt::transparent);
        QPainter painter(&image);
        painter.setFont(font.font);
        painter.setPen(QColor::fromRgba(key.argb));
        // One line, left-aligned and centred vertically in the box.
        painter.drawStaticText(QPoint(0, (key.height - font.height) / 2), laidOut);
        painter.end();
        bytes += image.sizeInBytes();
        entry->second = std::move(image);
    }
    return entry->second;
}

void Surface::drawText(
    int x, int y, int w, int h, const std::wstring& text, uint32_t argb, const std::wstring& family, int pixelSize)
{
    if (w <= 0 || h <= 0 || text.empty())
        return;
    QPainter& painter = impl_->widget->painter;
    const CachedFont& cached = cachedFont(family, pixelSize);
    const qreal ratio = painter.device() ? painter.device()->devicePixelRatioF() : 1.0;
    const TextImageKey key { text, family, pixelSize, argb, w, h, int(std::lround(ratio * 100)) };
    painter.drawImage(QPoint(x, y), cachedTextImage(key, cached, ratio));
}

void Surface::measureText(const std::wstring& text, const std::wstring& family, int pixelSize, int& width, int& height)
{
    QFont font(QString::fromStdWString(family));
    font.setPixelSize(std::max(pixelSize, 1));
    QFontMetrics metrics(font);
    width = int(std::ceil(metrics.horizontalAdvance(QString::fromStdWString(text))));
    height = metrics.height();
}

void Surface::setMenuBar(MenuNode& bar, std::function<void()> aboutToShow, std::function<void(int id)> triggered)
{
    SurfaceWidget& widget = *impl_->widget;
    if (widget.menuBar) {
        // The bar is built anew from one of its own items (the language dialog applies a
        // language): that item's menu is still on the stack and writes to itself once the
        // command returns, so the old bar goes only when control is back in the loop. It
        // stays a child of the window meanwhile, so a window closed before the loop runs
        // again takes it along.
        widget.menuBar->hide();
        widget.menuBar->deleteLater();
    }
    widget.menuBar = new QMenuBar(&widget);
    for (MenuItem& top : bar.items) {
        if (!top.subMenu)
            continue;
        QMenu* menu = widget.menuBar->addMenu(QString::fromStdWString(top.label));
        // The menu itself: a window disabled and enabled again around a box keeps it greyed.
        menu->setEnabled(top.enabled);
        MenuNode* node = top.subMenu.get();
        QObject::connect(menu, &QMenu::aboutToShow, [menu, node, aboutToShow, triggered] {
            if (aboutToShow)
                MainLoop::deliver(aboutToShow);
            fillMenu(menu, *node, triggered);
        });
        fillMenu(menu, *node, triggered);
    }
    widget.top = widget.menuBar->sizeHint().height();
    widget.menuBar->setGeometry(0, 0, widget.width(), widget.top);
    widget.menuBar->show();
    widget.ensureImage();
}

void Surface::setImeCursor(int x, int y, int w, int h)
{
    SurfaceWidget& widget = *impl_->widget;
    widget.imeCursor = QRect(x, y + widget.top, w, h);
    if (QGuiApplication::inputMethod())
        QGuiApplication::inputMethod()->update(Qt::ImCursorRectangle);
}

void Surface::setInputMethodEnabled(bool on)
{
    SurfaceWidget& widget = *impl_->widget;
    widget.setAttribute(Qt::WA_InputMethodEnabled, on);
    if (QGuiApplication::inputMethod())
        QGuiApplication::inputMethod()->update(Qt::ImEnabled);
}

void Surface::setCursorShape(int shape) { impl_->widget->setCursor(cursorShape(shape)); }
void Surface::activate() { impl_->widget->activateWindow(); }
void Surface::setTitle(const std::wstring& title) { impl_->widget->setWindowTitle(QString::fromStdWString(title)); }

void Surface::startSystemMove()
{
    if (QWindow* handle = impl_->widget->windowHandle())
        handle->startSystemMove();
}
void Surface::setHostedInputGated(bool gated)
{
    if (gated == (hostedInputGate != nullptr))
        return;
    if (gated) {
        hostedInputGate = std::make_unique<HostedInputGate>();
        QCoreApplication::instance()->installEventFilter(hostedInputGate.get());
    } else {
        hostedInputGate.reset(); // a destroyed filter leaves the application's list
    }
}

void Surface::enableMenuBarItem(int position, bool enabled)
{
    QMenuBar* bar = impl_->widget->menuBar;
    if (!bar)
        return;
    const QList<QAction*> actions = bar->actions();
    if (position < 0 || position >= actions.size())
        return;
    // Greyed through the menu widget, which enables its title with itself: the title's
    // own state would be set back whenever the window is disabled and enabled again
    // around a message box.
    if (QMenu* menu = actions[position]->menu())
        menu->setEnabled(enabled);
    else
        actions[position]->setEnabled(enabled);
}

void Surface::setEnabled(bool enabled) { impl_->widget->setEnabled(enabled); }
bool Surface::isEnabled() const { return impl_->widget->isEnabled(); }
namespace {
int modifierBits(Qt::KeyboardModifiers held)
{
    return (held & Qt::AltModifier ? 0x1000 : 0) | (held & Qt::ShiftModifier ? 0x2000 : 0)
        | (held & Qt::ControlModifier ? 0x4000 : 0);
}
} // namespace

// Qt updates these as it hands out the key and mouse events, not when asked.
int Surface::heldModifiers() { return modifierBits(QGuiApplication::keyboardModifiers()); }

int Surface::modifiersDownNow() { return modifierBits(QGuiApplication::queryKeyboardModifiers()); }

void Surface::cursorPosition(int& x, int& y)
{
    QPoint position = QCursor::pos();
    x = position.x();
    y = position.y();
}

void Surface::setCursorPosition(int x, int y) { QCursor::setPos(x, y); }

bool Surface::screenPixel(int x, int y, uint32_t& rgb)
{
    QScreen* screen = QGuiApplication::screenAt(QPoint(x, y));
    if (!screen)
        return false;
    QPoint local = QPoint(x, y) - screen->geometry().topLeft();
    QImage pixel = screen->grabWindow(0, local.x(), local.y(), 1, 1).toImage();
    if (pixel.isNull())
        return false;
    rgb = pixel.pixel(0, 0) & 0xFFFFFF;
    return true;
}

void* Surface::nativeHandle() const { return impl_->widget.get(); }
void* Surface::activePainter() const { return &impl_->widget->painter; }

} // namespace Platform::Gui
