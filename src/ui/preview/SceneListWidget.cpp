/*
 * Draws the scene list in a Qt widget and turns mouse, wheel, key and drop input into calls on the
 * SceneListComponent, which holds the buttons and runs the commands. A left press on a button goes
 * through press, then drag once the pointer has moved far enough, and ends in release or in a key
 * that dragKey takes. A right press scrolls the content or, without movement, opens the menu. The
 * scroll position changes in setScroll alone, which also keeps the bar in step, and the
 * component's repaint callback leads back there.
 */
#include "ui/preview/SceneListWidget.h"

#include <algorithm>

#include <QContextMenuEvent>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QPalette>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QStyleHints>
#include <QUrl>
#include <QWheelEvent>
#include <QWidget>

#include "edit/EditService.h"
#include "edit/Scene.h"
#include "edit/SceneMenu.h"
#include "foundation/IniFile.h"
#include "foundation/TranslateService.h"
#include "platform/gui/Clipboard.h"
#include "ui/preview/SceneListComponent.h"
#include "window/PopupMenu.h"

namespace Component {

namespace {

// The fallback serves for a missing style and for a lookup or conversion that throws, so painting
// never fails over a colour. The four parts are fractions from 0 to 1, as fromRgbF takes them.
QColor colourOf(const System::IniFile* style, const char* key, QColor fallback)
{
    if (!style)
        return fallback;
    try {
        const auto rgba = style->getSection("Color").find(key).toRGBA();
        return QColor::fromRgbF(rgba[0], rgba[1], rgba[2], rgba[3]);
    } catch (const std::exception&) {
        return fallback;
    }
}

std::vector<std::wstring> pathsOf(const QMimeData* data) { return Platform::Gui::Clipboard::localFiles(data); }

} // namespace

// Holds the list by reference and the style by pointer and reads both at every paint, so they must
// outlive the view. The style may be null; the built-in sizes and colours then apply.
class SceneListWidget::View : public QWidget {
public:
    View(SceneListComponent& list, const System::IniFile* style)
        : list_(list)
        , style_(style)
    {
        setAcceptDrops(true);
        setMouseTracking(true);
        setFocusPolicy(Qt::StrongFocus);
        if (style) {
            header_ = style->getSection("Layout").find("TitleHeaderHeight").toInt(22);
            barSize_ = style->getSection("Layout").find("ScrollBarSize").toInt(20);
        }
        bar_ = new QScrollBar(Qt::Vertical, this);
        // Hidden explicitly, or the bar would appear together with its parent before setScroll has
        // decided whether it is needed.
        bar_->hide();
        // The bar in the colours of the drawn panes' bars.
        QPalette colours = bar_->palette();
        const QColor track = colourOf(style, "Background", QColor(32, 32, 32));
        const QColor body = colourOf(style, "ButtonBody", QColor(58, 58, 58));
        const QColor ink = colourOf(style, "Text", QColor(224, 224, 224));
        for (QPalette::ColorRole role : { QPalette::Window, QPalette::Base, QPalette::Dark, QPalette::Shadow })
            colours.setColor(role, track);
        for (QPalette::ColorRole role : { QPalette::Button, QPalette::Light, QPalette::Midlight, QPalette::Mid })
            colours.setColor(role, body);
        colours.setColor(QPalette::ButtonText, ink);
        colours.setColor(QPalette::WindowText, ink);
        bar_->setPalette(colours);
        connect(bar_, &QScrollBar::valueChanged, this, [this](int value) { setScroll(value); });
        // A rebuild or a reordering changes what there is to scroll.
        list_.repaint = [this] { setScroll(scroll_); };
        resize(240, 320);
    }
    // The callback captures this, and the component may live on after the view.
    ~View() override { list_.repaint = nullptr; }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.fillRect(rect(), colourOf(style_, "Background", QColor(32, 32, 32)));
        painter.fillRect(0, 0, width(), header_, colourOf(style_, "TitleHeader", QColor(44, 44, 44)));
        const QColor text = colourOf(style_, "Text", QColor(224, 224, 224));
        painter.setPen(text);
        painter.drawText(QRect(6, 0, width() - 60, header_), Qt::AlignVCenter,
            QString::fromStdWString(Translate::TranslateService::translateShown(L"シーンリスト")));
        // Plus and minus, the minus nearest the right edge.
        painter.setPen(QPen(text, 2));
        const QRect plus = plusBox(), minus = minusBox();
        painter.drawLine(plus.center().x(), plus.top() + 5, plus.center().x(), plus.bottom() - 5);
        painter.drawLine(plus.left() + 5, plus.center().y(), plus.right() - 5, plus.center().y());
        painter.drawLine(minus.left() + 5, minus.center().y(), minus.right() - 5, minus.center().y());

        // A null current matches no button, so none is drawn as selected.
        const auto current = list_.buttons().empty() ? nullptr : currentScene();
        // The last two pixels of a button's height are the separator: a height of 22 leaves 20 for
        // the body.
        const int item = list_.buttonHeight() - 2;
        const int w = rowWidth();
        // Keeps a button that is partly scrolled out at the top from being painted over the
        // header.
        painter.setClipRect(0, header_, w, listHeight());
        for (size_t i = 0; i < list_.buttons().size(); ++i) {
            const auto& button = list_.buttons()[i];
            const QRect box(0, header_ + button.top - scroll_, w, list_.buttonHeight());
            // Buttons wholly above or below the list are skipped.
            if (box.bottom() < header_ || box.top() >= height())
                continue;
            const bool selected = button.scene.get() == current;
            const bool down = static_cast<int>(i) == pressed_;
            painter.fillRect(QRect(0, box.top(), w, item),
                colourOf(style_,
                    selected   ? "ButtonBodySelect"
                        : down ? "ButtonBodyPress"
                               : "ButtonBody",
                    QColor(58, 58, 58)));
            // The film strip.
            const QRect strip(3, box.top() + 3, item - 6, item - 6);
            painter.setPen(QPen(text, 1));
            painter.setBrush(Qt::NoBrush);
            painter.drawRect(strip);
            // Three short marks at the quarters of the strip's height: for a body of 20 the strip
            // is 14 high and the marks stand 3, 7 and 10 below its top.
            for (int k = 1; k < 4; ++k)
                painter.drawLine(strip.left() + 2, strip.top() + k * strip.height() / 4, strip.left() + 4,
                    strip.top() + k * strip.height() / 4);
            const QString name = QFontMetrics(font()).elidedText(
                QString::fromStdWString(button.scene->name), Qt::ElideRight, w - item - 2);
            painter.drawText(QRect(item, box.top(), w - item, item), Qt::AlignVCenter, name);
            painter.fillRect(QRect(0, box.top() + item, w, 2), colourOf(style_, "Grouping", QColor(44, 44, 44)));
        }
    }
    void mousePressEvent(QMouseEvent* event) override
    {
        const QPoint p = event->position().toPoint();
        // Ignored while a button is held with the left button, so that scrolling and reordering do
        // not start together.
        if (event->button() == Qt::RightButton && pressed_ < 0) {
            // The content follows the pointer while the right button is held; a press that
            // does not move opens the menu at the release.
            rightPressed_ = true;
            rightMoved_ = false;
            rightPressY_ = p.y();
            scrollAtPress_ = scroll_;
            setCursor(Qt::SizeAllCursor);
            return;
        }
        if (event->button() != Qt::LeftButton)
            return;
        if (plusBox().contains(p)) {
            editService().newScene(-1);
            return;
        }
        if (minusBox().contains(p)) {
            // The cursor stays until the button is let go; mouseReleaseEvent resets it before
            // anything else.
            if (!list_.deleteCurrentScene())
                setCursor(Qt::ForbiddenCursor);
            return;
        }
        const int i = buttonAt(p.y());
        if (i < 0)
            return;
        pressed_ = i;
        // Kept relative to the content, not the window, so that scrolling during the drag counts
        // as movement. Pressed at 60 unscrolled, a pointer still at 60 after the list scrolled by
        // 30 has dragged the button by 30.
        pressY_ = p.y() + scroll_;
        moved_ = false;
        // The answer of press picks the cursor: up and down arrows when true, the forbidden sign
        // when false.
        setCursor(list_.press(static_cast<size_t>(i)) ? Qt::SizeVerCursor : Qt::ForbiddenCursor);
        update();
    }
    void mouseMoveEvent(QMouseEvent* event) override
    {
        const int y = event->position().toPoint().y();
        if (rightPressed_) {
            const int dy = y - rightPressY_;
            rightMoved_ = rightMoved_ || std::abs(dy) >= QGuiApplication::styleHints()->startDragDistance();
            // Measured from the press, not from the last move, so pulling past an end does not add
            // up. Pressed at 100 with the list at 50, a pointer at 130 scrolls to 20.
            if (rightMoved_)
                setScroll(scrollAtPress_ - dy);
            return;
        }
        if (pressed_ < 0)
            return;
        // Once the drag distance has been reached moved_ stays true, even if the pointer comes
        // back to where it started; the release then still counts as a drag.
        moved_ = moved_ || std::abs(y + scroll_ - pressY_) >= QGuiApplication::styleHints()->startDragDistance();
        if (!moved_)
            return;
        // Beyond the list's top or bottom the list scrolls by half the distance, at every move.
        int d = y - header_;
        // With the header 22 high and a list of 298, y = 340 gives d = 318, which is 20 past the
        // bottom, so the list scrolls down by 10. At y = 2 d is -20 and it scrolls up by 10.
        if (d < 0 || d > listHeight()) {
            if (d > listHeight())
                d -= listHeight();
            setScroll(scroll_ + d / 2);
        }
        // Comes after the scrolling, so the distance uses the scroll position as setScroll has
        // limited it.
        list_.drag(y + scroll_ - pressY_);
    }
    void mouseReleaseEvent(QMouseEvent* event) override
    {
        unsetCursor();
        if (event->button() == Qt::RightButton && rightPressed_) {
            rightPressed_ = false;
            if (!rightMoved_)
                showMenu(event->position().toPoint());
            return;
        }
        if (pressed_ < 0)
            return;
        // Cleared before the call, since pressed_ is an index and a click can lead to a rebuild of
        // the buttons.
        pressed_ = -1;
        // moved_ tells the component whether a drag or a plain click has ended.
        list_.release(moved_);
        update();
    }
    void keyPressEvent(QKeyEvent* event) override
    {
        // Keys count only while a button is held, by their default shortcut codes.
        int code = 0;
        const bool ctrl = event->modifiers() & Qt::ControlModifier;
        if (event->key() == Qt::Key_Delete)
            code = SceneListComponent::keyDelete;
        else if (event->key() == Qt::Key_F2)
            code = SceneListComponent::keyRename;
        else if (ctrl && event->key() == Qt::Key_C)
            code = SceneListComponent::keyCopy;
        else if (ctrl && event->key() == Qt::Key_D)
            code = SceneListComponent::keyDuplicate;
        else if (ctrl && event->key() == Qt::Key_V)
            code = SceneListComponent::keyPaste;
        // A key that dragKey takes ends the press: the mouse release that follows finds no held
        // button and does nothing more. Other keys go on to QWidget.
        if (pressed_ >= 0 && code && list_.dragKey(code)) {
            pressed_ = -1;
            unsetCursor();
            return;
        }
        QWidget::keyPressEvent(event);
    }
    void wheelEvent(QWheelEvent* event) override
    {
        // One notch scrolls by the bar's step: two buttons' height.
        setScroll(scroll_ + (event->angleDelta().y() <= 0 ? bar_->singleStep() : -bar_->singleStep()));
    }
    // A new height changes how far the list can scroll: 440 pixels of buttons in a list of 298
    // allow 142, in one of 398 only 42.
    void resizeEvent(QResizeEvent*) override { setScroll(scroll_); }
    void contextMenuEvent(QContextMenuEvent* event) override
    {
        // The mouse's menu opens at the right button's release, once it is clear that the
        // press was no drag.
        if (event->reason() != QContextMenuEvent::Mouse)
            showMenu(event->pos());
    }
    void showMenu(QPoint at)
    {
        Window::PopupMenu menu;
        const int i = buttonAt(at.y());
        if (i >= 0) {
            // The id is copied before the menu opens, so the commands do not depend on the button
            // still being there.
            const int32_t id = list_.buttons()[static_cast<size_t>(i)].scene->id;
            int position = 0;
            for (const auto& item : Edit::SceneMenu::addSceneMenuItems(editService(), id, id)) {
                // An empty label stands for a separator. Separators take a place in the menu too,
                // so position counts them; otherwise the wrong entry would be greyed.
                if (item.label.empty())
                    menu.insertSeparator();
                else
                    menu.insertItem(item.label, item.action);
                if (item.grayed)
                    menu.enableByPosition(position, false);
                ++position;
            }
        } else {
            menu.insertItem(L"シーンを新規作成", [this] { editService().newScene(-1); });
        }
        menu.show();
        // The chosen command may have added, removed or renamed scenes.
        list_.rebuild();
    }
    void dragEnterEvent(QDragEnterEvent* event) override
    {
        // Qt sends the drop only to a widget that accepted the drag, so refused files get no
        // further than here.
        if (list_.dropOver(pathsOf(event->mimeData())))
            event->acceptProposedAction();
    }
    void dropEvent(QDropEvent* event) override
    {
        const auto paths = pathsOf(event->mimeData());
        if (list_.drop(paths, event->position().toPoint().y() - header_ + scroll_))
            event->acceptProposedAction();
        list_.rebuild();
    }

private:
    Edit::EditService& editService() const { return list_.editService(); }
    // Used only to compare addresses while painting; it is not kept.
    const Edit::Scene* currentScene() const { return editService().currentScene().get(); }
    // Both boxes are squares of the header's height, counted from the right edge: in a width of
    // 240 with a header of 22 the minus begins at 218 and the plus at 196.
    QRect minusBox() const { return QRect(width() - header_, 0, header_, header_); }
    QRect plusBox() const { return QRect(width() - 2 * header_, 0, header_, header_); }
    // The button at a window y, or -1 over the header and below the last button. The division
    // relies on all buttons being equally high: y = 50 with a header of 22, scrolled by 10, is 38
    // / 22, so index 1.
    int buttonAt(int y) const
    {
        const int rest = y - header_;
        if (rest < 0)
            return -1;
        const size_t i = static_cast<size_t>((rest + scroll_) / list_.buttonHeight());
        return i < list_.buttons().size() ? static_cast<int>(i) : -1;
    }
    int listHeight() const { return std::max(height() - header_, 0); }
    int totalHeight() const { return static_cast<int>(list_.buttons().size()) * list_.buttonHeight(); }
    // The bar stands beside the buttons only while they are taller than the list.
    int rowWidth() const { return bar_->isVisibleTo(this) ? width() - barSize_ : width(); }
    // Scrolls to position, kept between the top and the last button's bottom at the
    // list's foot, and shows the bar while there is something to scroll.
    void setScroll(int position)
    {
        const int total = totalHeight();
        const int top = std::max(total - listHeight(), 0);
        scroll_ = std::clamp(position, 0, top);
        // Setting the range or the value would otherwise emit valueChanged and enter setScroll
        // again from within.
        const QSignalBlocker blocker(bar_);
        bar_->setGeometry(width() - barSize_, header_, barSize_, listHeight());
        bar_->setRange(0, top);
        bar_->setPageStep(listHeight());
        const size_t count = list_.buttons().size();
        // total / count is one button's height, so the step is two buttons; an empty list must not
        // divide by zero.
        bar_->setSingleStep(count ? 2 * total / static_cast<int>(count) : 1);
        bar_->setValue(scroll_);
        bar_->setVisible(listHeight() < total);
        update();
    }

    SceneListComponent& list_;
    const System::IniFile* style_;
    int header_ = 22;
    // Index into list_.buttons() of the button held with the left mouse button, -1 for none.
    int pressed_ = -1;
    int pressY_ = 0; // in the list's content, scrolling included
    bool moved_ = false;
    QScrollBar* bar_ = nullptr;
    int barSize_ = 20;
    // Pixels of the content hidden above the list's top.
    int scroll_ = 0;
    bool rightPressed_ = false;
    bool rightMoved_ = false;
    int rightPressY_ = 0;
    int scrollAtPress_ = 0;
};

SceneListWidget::SceneListWidget(SceneListComponent& list, const System::IniFile* style)
    : view_(new View(list, style))
{
}

SceneListWidget::~SceneListWidget() { delete view_; }

QWidget* SceneListWidget::widget() const { return view_; }

} // namespace Component
