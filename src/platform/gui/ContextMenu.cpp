// QMenu::exec on a menu built from the description.
#include "platform/gui/ContextMenu.h"

#include <QActionGroup>
#include <QCoreApplication>
#include <QCursor>
#include <QGuiApplication>
#include <QMenu>
#include <QMouseEvent>
#include <QObject>

namespace Platform::Gui {
namespace {

void fill(QMenu& menu, MenuNode& node)
{
    for (MenuItem& item : node.items) {
        if (item.separator) {
            menu.addSeparator();
        } else if (item.subMenu) {
            QMenu* sub = menu.addMenu(QString::fromStdWString(item.label));
            sub->setEnabled(item.enabled);
            fill(*sub, *item.subMenu);
        } else {
            QAction* action = menu.addAction(QString::fromStdWString(item.label));
            action->setData(item.id);
            action->setEnabled(item.enabled);
            action->setCheckable(item.checked || item.radio);
            action->setChecked(item.checked);
            if (item.radio) {
                // A bullet instead of a check mark.
                auto* group = new QActionGroup(action);
                group->setExclusionPolicy(QActionGroup::ExclusionPolicy::None);
                group->addAction(action);
            }
        }
    }
}

// A menu opened by a press (a right press, or a drag that ends in a menu) opens under the
// pointer while that button is still down; its release is the end of the press or drag,
// not a choice, wherever the pointer has moved meanwhile. Later clicks choose as usual.
class HeldButtonRelease : public QObject {
public:
    explicit HeldButtonRelease(Qt::MouseButtons held)
        : held_(held)
    {
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (held_ == Qt::NoButton || event->type() != QEvent::MouseButtonRelease || !qobject_cast<QMenu*>(watched))
            return false;
        const Qt::MouseButton button = static_cast<QMouseEvent*>(event)->button();
        if (!(held_ & button))
            return false;
        held_ &= ~Qt::MouseButtons(button);
        return true;
    }

private:
    Qt::MouseButtons held_;
};

} // namespace

int ContextMenu::exec(MenuNode& node, int& screenX, int& screenY)
{
    QPoint at = QCursor::pos();
    screenX = at.x();
    screenY = at.y();
    QMenu menu;
    fill(menu, node);
    HeldButtonRelease release(QGuiApplication::mouseButtons());
    QCoreApplication::instance()->installEventFilter(&release);
    QAction* chosen = menu.exec(at);
    QCoreApplication::instance()->removeEventFilter(&release);
    return chosen ? chosen->data().toInt() : 0;
}

} // namespace Platform::Gui
