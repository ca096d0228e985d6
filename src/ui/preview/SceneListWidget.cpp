#include "ui/preview/SceneListWidget.h"

#include <QContextMenuEvent>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QStyleHints>
#include <QUrl>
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

class SceneListWidget::View : public QWidget {
public:
    View(SceneListComponent& list, const System::IniFile* style)
        : list_(list)
        , style_(style)
    {
        setAcceptDrops(true);
        setMouseTracking(true);
        setFocusPolicy(Qt::StrongFocus);
        if (style)
            header_ = style->getSection("Layout").find("TitleHeaderHeight").toInt(22);
        list_.repaint = [this] { update(); };
        resize(240, 320);
    }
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

        const auto current = list_.buttons().empty() ? nullptr : currentScene();
        const int item = list_.buttonHeight() - 2;
        for (size_t i = 0; i < list_.buttons().size(); ++i) {
            const auto& button = list_.buttons()[i];
            const QRect box(0, header_ + button.top, width(), list_.buttonHeight());
            const bool selected = button.scene.get() == current;
            const bool down = static_cast<int>(i) == pressed_;
            painter.fillRect(QRect(0, box.top(), width(), item),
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
            for (int k = 1; k < 4; ++k)
                painter.drawLine(strip.left() + 2, strip.top() + k * strip.height() / 4, strip.left() + 4,
                    strip.top() + k * strip.height() / 4);
            const QString name = QFontMetrics(font()).elidedText(
                QString::fromStdWString(button.scene->name), Qt::ElideRight, width() - item - 2);
            painter.drawText(QRect(item, box.top(), width() - item, item), Qt::AlignVCenter, name);
            painter.fillRect(QRect(0, box.top() + item, width(), 2), colourOf(style_, "Grouping", QColor(44, 44, 44)));
        }
    }
    void mousePressEvent(QMouseEvent* event) override
    {
        const QPoint p = event->position().toPoint();
        if (event->button() != Qt::LeftButton)
            return;
        if (plusBox().contains(p)) {
            editService().newScene(-1);
            return;
        }
        if (minusBox().contains(p)) {
            if (!list_.deleteCurrentScene())
                setCursor(Qt::ForbiddenCursor);
            return;
        }
        const int i = buttonAt(p.y());
        if (i < 0)
            return;
        pressed_ = i;
        pressY_ = p.y();
        moved_ = false;
        setCursor(list_.press(static_cast<size_t>(i)) ? Qt::SizeVerCursor : Qt::ForbiddenCursor);
        update();
    }
    void mouseMoveEvent(QMouseEvent* event) override
    {
        if (pressed_ < 0)
            return;
        const int dy = event->position().toPoint().y() - pressY_;
        moved_ = moved_ || std::abs(dy) >= QGuiApplication::styleHints()->startDragDistance();
        if (moved_)
            list_.drag(dy);
    }
    void mouseReleaseEvent(QMouseEvent*) override
    {
        unsetCursor();
        if (pressed_ < 0)
            return;
        pressed_ = -1;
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
        if (pressed_ >= 0 && code && list_.dragKey(code)) {
            pressed_ = -1;
            unsetCursor();
            return;
        }
        QWidget::keyPressEvent(event);
    }
    void contextMenuEvent(QContextMenuEvent* event) override
    {
        Window::PopupMenu menu;
        const int i = buttonAt(event->pos().y());
        if (i >= 0) {
            const int32_t id = list_.buttons()[static_cast<size_t>(i)].scene->id;
            int position = 0;
            for (const auto& item : Edit::SceneMenu::addSceneMenuItems(editService(), id, id)) {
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
        list_.rebuild();
    }
    void dragEnterEvent(QDragEnterEvent* event) override
    {
        if (list_.dropOver(pathsOf(event->mimeData())))
            event->acceptProposedAction();
    }
    void dropEvent(QDropEvent* event) override
    {
        const auto paths = pathsOf(event->mimeData());
        if (list_.drop(paths, event->position().toPoint().y() - header_))
            event->acceptProposedAction();
        list_.rebuild();
    }

private:
    Edit::EditService& editService() const { return list_.editService(); }
    const Edit::Scene* currentScene() const { return editService().currentScene().get(); }
    QRect minusBox() const { return QRect(width() - header_, 0, header_, header_); }
    QRect plusBox() const { return QRect(width() - 2 * header_, 0, header_, header_); }
    int buttonAt(int y) const
    {
        const int rest = y - header_;
        if (rest < 0)
            return -1;
        const size_t i = static_cast<size_t>(rest / list_.buttonHeight());
        return i < list_.buttons().size() ? static_cast<int>(i) : -1;
    }

    SceneListComponent& list_;
    const System::IniFile* style_;
    int header_ = 22;
    int pressed_ = -1;
    int pressY_ = 0;
    bool moved_ = false;
};

SceneListWidget::SceneListWidget(SceneListComponent& list, const System::IniFile* style)
    : view_(new View(list, style))
{
}

SceneListWidget::~SceneListWidget() { delete view_; }

QWidget* SceneListWidget::widget() const { return view_; }

} // namespace Component
