// The popup list on a QListWidget with Qt::Popup: Qt closes it on a click elsewhere,
// and every event handler runs through MainLoop::deliver.
#include "platform/gui/PopupList.h"

#include <algorithm>

#include <QGuiApplication>
#include <QKeyEvent>
#include <QListWidget>
#include <QMouseEvent>
#include <QPointer>
#include <QScreen>
#include <QScrollBar>
#include <QWheelEvent>

#include "platform/gui/MainLoop.h"

namespace Platform::Gui {
namespace {

// Keeps one popup widget and one set of handlers for the whole process, which the static PopupList
// functions fill, show and query. A caller sets the handlers, clears and adds rows, then opens the
// list at a position. Hovering moves the current row, a left press reports that row through
// pressed, and hiding the widget reports closed. A press does not hide the list by itself; that is
// left to the handler.
PopupList::Handlers& handlers()
{
    static PopupList::Handlers instance;
    return instance;
}

class PopupListWidget : public QListWidget {
public:
    PopupListWidget()
    {
        setWindowFlags(Qt::Popup | Qt::FramelessWindowHint);
        setMouseTracking(true);
        setFrameShape(QFrame::Box);
        setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    }

protected:
    // The selection follows the mouse without choosing anything.
    void mouseMoveEvent(QMouseEvent* event) override
    {
        int row = indexAt(event->position().toPoint()).row();
        // The row is -1 over blank space, and the last selection then stays.
        if (row >= 0)
            setCurrentRow(row);
    }
    void mousePressEvent(QMouseEvent* event) override
    {
        // A popup grabs the mouse, so presses outside it arrive here too.
        if (!viewport()->rect().contains(event->position().toPoint())) {
            QListWidget::mousePressEvent(event); // Qt closes the popup
            return;
        }
        if (event->button() != Qt::LeftButton)
            return;
        // This is the current row, not a fresh hit test: a press on blank space reports the row
        // selected last, or -1 if there is none.
        int row = currentRow();
        bool ctrl = event->modifiers() & Qt::ControlModifier;
        if (handlers().pressed)
            MainLoop::deliver([&] { handlers().pressed(row, ctrl); });
    }
    // Left empty so that a release, such as that of the click that opened the list, chooses
    // nothing.
    void mouseReleaseEvent(QMouseEvent*) override { }
    // Qt sends a double-click in place of the second press of a quick pair; this keeps that press
    // from being lost.
    void mouseDoubleClickEvent(QMouseEvent* event) override { mousePressEvent(event); }
    void keyPressEvent(QKeyEvent* event) override
    {
        if (event->key() == Qt::Key_Escape) {
            hide();
            return;
        }
        QListWidget::keyPressEvent(event);
    }
    // Two rows per wheel step.
    void wheelEvent(QWheelEvent* event) override
    {
        QScrollBar* bar = verticalScrollBar();
        // The bar counts in rows because of ScrollPerItem. Scrolling up from row 1 gives -1, which
        // is raised to 0.
        bar->setValue(std::max(0, bar->value() + (event->angleDelta().y() < 0 ? 2 : -2)));
    }
    // Escape, close() and a click elsewhere all end in this event, so closed is reported from one
    // place.
    void hideEvent(QHideEvent* event) override
    {
        QListWidget::hideEvent(event);
        if (handlers().closed)
            MainLoop::deliver(handlers().closed);
    }
};

PopupListWidget* list()
{
    // The QPointer turns null when Qt destroys the widget, so a later call makes a new one instead
    // of using a dangling pointer.
    static QPointer<PopupListWidget> widget;
    if (!widget) {
        widget = new PopupListWidget; // kept until the application object goes
        widget->setVerticalScrollMode(QAbstractItemView::ScrollPerItem);
    }
    return widget;
}

} // namespace

void PopupList::setHandlers(Handlers value) { handlers() = std::move(value); }
void PopupList::clear() { list()->clear(); }

int PopupList::addRow(const std::wstring& text)
{
    list()->addItem(QString::fromStdWString(text));
    return list()->count() - 1;
}

int PopupList::rowCount() { return list()->count(); }

int PopupList::rowHeight()
{
    // The hint is -1 for an empty list; the font height plus 2 then stands in, so a height of 15
    // gives 17.
    int height = list()->sizeHintForRow(0);
    return height > 0 ? height : list()->fontMetrics().height() + 2;
}

int PopupList::currentRow() { return list()->currentRow(); }
void PopupList::setCurrentRow(int row) { list()->setCurrentRow(row); }

void PopupList::open(int x, int y, int width, int height, int current)
{
    PopupListWidget* widget = list();
    widget->setGeometry(x, y, width, height);
    // A negative current leaves the selection and scroll position as they are.
    if (current >= 0) {
        widget->setCurrentRow(current);
        widget->scrollToItem(widget->item(current), QAbstractItemView::PositionAtTop);
    }
    widget->show();
    widget->setFocus();
}

void PopupList::close() { list()->hide(); }

int PopupList::screenBottom()
{
    int bottom = 0;
    // bottom() is the last pixel row, hence the + 1: a desktop of 1080 rows starting at 0 gives
    // 1079 + 1 = 1080.
    for (QScreen* screen : QGuiApplication::screens())
        bottom = std::max(bottom, screen->virtualGeometry().bottom() + 1);
    // Without a usable screen the limit is 1048576, large enough not to restrict a popup's
    // placement.
    return bottom > 0 ? bottom : 1 << 20;
}

} // namespace Platform::Gui
