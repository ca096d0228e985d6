// QMenu::exec on a menu built from the description.
#include "platform/gui/ContextMenu.h"

#include <QActionGroup>
#include <QCursor>
#include <QMenu>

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

} // namespace

int ContextMenu::exec(MenuNode& node, int& screenX, int& screenY)
{
    QPoint at = QCursor::pos();
    screenX = at.x();
    screenY = at.y();
    QMenu menu;
    fill(menu, node);
    QAction* chosen = menu.exec(at);
    return chosen ? chosen->data().toInt() : 0;
}

} // namespace Platform::Gui
